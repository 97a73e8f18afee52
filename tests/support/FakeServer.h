#pragma once

#include <QProcess>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <chrono>
#include <string>
#include <vector>

namespace testsupport {

// The fake update server of tests/fakeserver, run on 127.0.0.1 for the lifetime of this object.
class FakeServer {
public:
    struct Options {
        bool https = false; // also serve HTTPS with a throwaway CA
        int proxyPort = -1; // -1 no proxy, 0 any free port, else that port
    };

    // The demo mode (server.py --demo): its keys, packages and drive in `folder`, its deployment
    // file folder/deployment.ini; the packages sent at `rate` bytes per second (0: no limit).
    struct Demo {
        QString folder;
        int rate = 0;
    };

    FakeServer();
    explicit FakeServer(Options options);
    explicit FakeServer(const Demo& demo);
    ~FakeServer();
    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;

    // "http://127.0.0.1:<port>" of a port that nothing listens on (for refused connections).
    static std::string closedUrl();

    // False (with the reason in startError) when the server did not come up.
    bool started() const { return mHttpPort > 0; }
    const std::string& startError() const { return mStartError; }

    std::string httpUrl() const { return "http://127.0.0.1:" + std::to_string(mHttpPort); }
    std::string httpsUrl() const { return "https://127.0.0.1:" + std::to_string(mHttpsPort); }
    int httpPort() const { return mHttpPort; }
    // 0 when the proxy was not asked for or its port was taken.
    int proxyPort() const { return mProxyPort; }
    // The CA that signed the HTTPS certificate, and an unrelated CA that did not.
    std::string caBundle() const;
    std::string untrustedCaBundle() const;

    // Clears recorded requests, faults, the proxy log and the Authorization key.
    void reset();
    // Scripts a fault: {"path", "method", "prefix", "status", "body", "headers", "delay", "drop", "times"}.
    void addFault(const nlohmann::json& fault);
    // The same for the exact path `path`.
    void addFault(const std::string& path, nlohmann::json fault);
    // Lets the server decrypt Authorization values (key and IV in hexadecimal).
    void setAuthKey(const std::string& keyHex, const std::string& ivHex);
    // Every request received so far, oldest first (method, path, query, params, headers, body, clientPort, ...).
    nlohmann::json requests();
    // The requests for `path` so far, oldest first.
    nlohmann::json requestsTo(const std::string& path);
    // How many requests for `path` arrived so far.
    size_t requestCount(const std::string& path);
    // The path of every request so far, oldest first.
    std::vector<std::string> paths();
    // Waits until `count` requests for `path` arrived; false when `limit` passed first.
    bool waitForRequests(const std::string& path, size_t count,
                         std::chrono::milliseconds limit = std::chrono::seconds(5));
    // Every request the proxy passed on ({"method", "target"}).
    nlohmann::json proxied();
    // Chooses what servercheck.xml says: {"status"}, {"root"}, {"body"} or {"missing": true}.
    void setServerCheck(const nlohmann::json& spec);
    // Chooses the reply of packageInfo.xml: {"kind": "good" | "malformed" | "empty" | "notfound" | "error" |
    // "slow", "version", "downgrade", "unsupportedRegions", "delay"} (tests/fakeserver/packageinfo.py).
    void setPackageInfo(const nlohmann::json& spec);
    // Scripts the package descriptor of one code: {"code", "status", "respCode", "respMsg", "data",
    // "omit", "raw", "delay", "moves"} (tests/fakeserver/descriptors.py).
    void setDescriptor(const nlohmann::json& script);
    // Scripts the cars of the car list for one brand (and region): {"brand", "region", "cars": [{members}]}
    // (tests/fakeserver/carlists.py).
    void setCarList(const nlohmann::json& script);
    // Puts a file on the download host under /dl/ (tests/fakeserver/download_host.py): {"path" (decoded),
    // "size" and "seed" or "body", and knobs}; answers {"path", "size", "crc"}.
    nlohmann::json addDownloadFile(const nlohmann::json& spec);
    // Replaces the knobs of a file of the download host: {"path", knobs}.
    void setDownloadKnobs(const nlohmann::json& spec);
    // Every request to the download host so far ({"method", "path", "range", "status"}), oldest first.
    nlohmann::json downloadRequests();
    // Holds the server (it stops; connections queue up and nothing is answered) or lets it go on.
    // Only the server this object started is signalled.
    void hold(bool held);
    // Lets the vehicle-data endpoint decrypt its parameters (key and IV in hexadecimal).
    void setVcrmKey(const std::string& keyHex, const std::string& ivHex);
    // Every vehicle-data upload so far, as the server parsed it ({"params", "parts"}).
    nlohmann::json vcrmUploads();

private:
    void start(const Options& options);
    // Starts server.py with `options`, waiting up to `timeoutMs` for its READY line.
    void start(const QStringList& options, int timeoutMs);
    nlohmann::json control(bool post, const std::string& name, const std::string& body = {});

    QTemporaryDir mTlsDir;
    QProcess mProcess;
    std::string mStartError;
    int mHttpPort = 0;
    int mHttpsPort = 0;
    int mProxyPort = 0;
    bool mHeld = false;
};

} // namespace testsupport
