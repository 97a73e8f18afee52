/*
 * Runs server.py as a child process and drives it from a test. The constructors build a command
 * line and end in the same start(), which blocks until the server's READY line yields the ports or
 * a reason for failure is stored. After that, scripting and inspection go through control(), one
 * HTTP request per call to paths under /__control/. The server holds the scripts and the recorded
 * requests, so each query fetches them afresh. Check started() before the other calls, because
 * without a READY line the ports stay 0.
 */
#include "support/FakeServer.h"

#include "core/http/Session.h"
#include "support/Eventually.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTcpServer>

#include <chrono>
#include <csignal>
#include <cstdlib>

namespace testsupport {

namespace {

// Applied twice in a start: once for the process to launch and again for its READY line.
constexpr int kStartTimeoutMs = 20000;

} // namespace

FakeServer::FakeServer() : FakeServer(Options{}) {}

FakeServer::FakeServer(Options options)
{
    start(options);
}

// A stopped process can't react to its input closing, so the hold is lifted first. A server still
// running after 5 seconds is killed.
FakeServer::~FakeServer()
{
    if (mProcess.state() == QProcess::NotRunning) return;
    hold(false);
    // The server stops when its standard input closes.
    mProcess.closeWriteChannel();
    if (!mProcess.waitForFinished(5000)) {
        mProcess.kill();
        mProcess.waitForFinished(5000);
    }
}

// The limit here is 6 * 20000 ms, or two minutes. No --tls-dir is passed in this mode.
FakeServer::FakeServer(const Demo& demo)
{
    // The demo's first start makes its packages.
    start({"--demo", demo.folder, "--demo-rate", QString::number(demo.rate)}, 6 * kStartTimeoutMs);
}

void FakeServer::hold(bool held)
{
    // Asking for the current state sends nothing, and mHeld changes only once the signal was
    // delivered. While held, control requests go unanswered too, so release the server before
    // querying it.
    if (held == mHeld || mProcess.state() != QProcess::Running || mProcess.processId() <= 0) return;
    if (::kill(static_cast<pid_t>(mProcess.processId()), held ? SIGSTOP : SIGCONT) == 0) mHeld = held;
}

void FakeServer::start(const Options& options)
{
    QStringList arguments;
    if (options.https) arguments << "--tls-dir" << mTlsDir.path();
    // 0 is passed on as a request for any free port; only a negative value leaves the option out.
    if (options.proxyPort >= 0) arguments << "--proxy-port" << QString::number(options.proxyPort);
    start(arguments, kStartTimeoutMs);
}

void FakeServer::start(const QStringList& options, int timeoutMs)
{
    const char* folder = std::getenv("VTL_FAKESERVER");
    if (!folder) {
        mStartError = "VTL_FAKESERVER is not set";
        return;
    }
    const QStringList arguments = QStringList{QString(folder) + "/server.py"} + options;
    // Standard error goes to the test's own, which leaves standard output to be read for the READY
    // line.
    mProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Debian's interpreter (scripts/deps.sh) when present: a version-manager shim on PATH can
    // take a second to start.
    const QString python = QFileInfo::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    mProcess.start(python, arguments);
    if (!mProcess.waitForStarted(timeoutMs)) {
        mStartError = "cannot start python3: " + mProcess.errorString().toStdString();
        return;
    }
    // "READY http=4001 https=0 proxy=busy" gives HTTP port 4001 and proxy port 0, since toInt()
    // turns "busy" into 0.
    const QRegularExpression ready(R"(^READY http=(\d+) https=(\d+) proxy=(\d+|busy))");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        // Lines already buffered are taken first, as waitForReadyRead reports only new data.
        // Waiting in 500 ms slices lets the loop notice an exited server or the deadline.
        if (!mProcess.canReadLine() && !mProcess.waitForReadyRead(500)) {
            if (mProcess.state() == QProcess::NotRunning) break;
            continue;
        }
        const QString line = QString::fromUtf8(mProcess.readLine()).trimmed();
        const QRegularExpressionMatch match = ready.match(line);
        if (!match.hasMatch()) continue;
        mHttpsPort = match.captured(2).toInt();
        mProxyPort = match.captured(3).toInt();
        mHttpPort = match.captured(1).toInt();
        return;
    }
    mStartError = "the fake server did not report READY";
}

std::string FakeServer::closedUrl()
{
    // Port 0 makes the system pick a free port; the probe stops listening when it is destroyed on
    // return.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return "http://127.0.0.1:" + std::to_string(probe.serverPort());
}

std::string FakeServer::caBundle() const
{
    return mTlsDir.filePath("ca.pem").toStdString();
}

std::string FakeServer::untrustedCaBundle() const
{
    return mTlsDir.filePath("untrusted-ca.pem").toStdString();
}

nlohmann::json FakeServer::control(bool post, const std::string& name, const std::string& body)
{
    http::Session session;
    session.setProxies({});
    session.setUrl(httpUrl() + "/__control/" + name);
    session.setTimeout(std::chrono::milliseconds(10000));
    http::Response response;
    if (post) {
        session.setBody(body);
        response = session.post();
    } else {
        response = session.get();
    }
    // With exceptions off, a reply that isn't JSON, such as an empty one, comes back as a
    // discarded value instead of throwing.
    return nlohmann::json::parse(response.text, nullptr, false);
}

void FakeServer::reset()
{
    control(true, "reset");
}

void FakeServer::addFault(const nlohmann::json& fault)
{
    control(true, "fault", fault.dump());
}

void FakeServer::addFault(const std::string& path, nlohmann::json fault)
{
    // Replaces any "path" already in the caller's fault; the copy keeps the caller's object
    // unchanged.
    fault["path"] = path;
    addFault(fault);
}

void FakeServer::setAuthKey(const std::string& keyHex, const std::string& ivHex)
{
    control(true, "auth", nlohmann::json{{"key", keyHex}, {"iv", ivHex}}.dump());
}

nlohmann::json FakeServer::requests()
{
    return control(false, "requests");
}

nlohmann::json FakeServer::requestsTo(const std::string& path)
{
    // Starting from an array makes no match come back as [] rather than null.
    nlohmann::json found = nlohmann::json::array();
    for (const nlohmann::json& request : requests())
        if (request["path"] == path) found.push_back(request);
    return found;
}

size_t FakeServer::requestCount(const std::string& path)
{
    return requestsTo(path).size();
}

std::vector<std::string> FakeServer::paths()
{
    std::vector<std::string> all;
    for (const nlohmann::json& request : requests())
        all.push_back(request["path"]);
    return all;
}

bool FakeServer::waitForRequests(const std::string& path, size_t count, std::chrono::milliseconds limit)
{
    // Every poll fetches the whole request list. The limit is checked between polls, so a slow
    // control request can stretch the wait beyond it.
    return eventually([&] { return requestCount(path) >= count; }, limit);
}

nlohmann::json FakeServer::proxied()
{
    return control(false, "proxied");
}

void FakeServer::setServerCheck(const nlohmann::json& spec)
{
    control(true, "servercheck", spec.dump());
}

void FakeServer::setPackageInfo(const nlohmann::json& spec)
{
    control(true, "packageinfo", spec.dump());
}

void FakeServer::setDescriptor(const nlohmann::json& script)
{
    control(true, "descriptor", script.dump());
}

void FakeServer::setCarList(const nlohmann::json& script)
{
    control(true, "carlist", script.dump());
}

nlohmann::json FakeServer::addDownloadFile(const nlohmann::json& spec)
{
    return control(true, "download/file", spec.dump());
}

void FakeServer::setDownloadKnobs(const nlohmann::json& spec)
{
    control(true, "download/knobs", spec.dump());
}

nlohmann::json FakeServer::downloadRequests()
{
    return control(false, "download/requests");
}

void FakeServer::setVcrmKey(const std::string& keyHex, const std::string& ivHex)
{
    control(true, "vcrm", nlohmann::json{{"key", keyHex}, {"iv", ivHex}}.dump());
}

nlohmann::json FakeServer::vcrmUploads()
{
    // Same control name as setVcrmKey: POST sets the key, GET reads the uploads.
    return control(false, "vcrm");
}

} // namespace testsupport
