#pragma once

#include <QDir>
#include <QHostAddress>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>

#include <nlohmann/json.hpp>

#include "BenchFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

inline int freePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// The nginx program, empty when it is not installed.
inline QString nginxProgram()
{
    const QString program = QStandardPaths::findExecutable("nginx");
    return program.isEmpty() ? QStandardPaths::findExecutable("nginx", {"/usr/sbin"}) : program;
}

// Whether nginx and `tools` are installed; names what is missing.
inline bool serverToolsPresent(std::initializer_list<const char*> tools)
{
    for (const char* tool : tools)
        if (QStandardPaths::findExecutable(tool).isEmpty()) {
            std::fprintf(stderr, "%s is missing: run bench/download_bench_setup.sh\n", tool);
            return false;
        }
    if (nginxProgram().isEmpty()) {
        std::fprintf(stderr, "nginx is missing: run bench/download_bench_setup.sh\n");
        return false;
    }
    return true;
}

// The work folder of a served package, open to nginx's workers; false (and says so) when it has
// less than `needed` bytes free.
inline bool prepareServedFolder(const std::string& work, long long needed)
{
    constexpr long long MIB = 1 << 20;
    QDir().mkpath(QString::fromStdString(work));
    if (freeBytes(work) < needed) {
        std::fprintf(stderr, "%s has %lld MiB free; the bench needs %lld MiB\n", work.c_str(), freeBytes(work) / MIB,
                     needed / MIB);
        return false;
    }
    ::chmod(work.c_str(), 0755);
    return true;
}

// An nginx instance of its own serving `root` on 127.0.0.1:`port`, for the life of the object;
// with `limitRate` bytes per second (0: none), each connection is sent at most that fast, as many
// download servers do (nginx's `limit_rate`).
class Nginx {
public:
    Nginx(const std::string& prefix, const std::string& root, int port, long long limitRate = 0) : mPort(port)
    {
        QDir().mkpath(QString::fromStdString(prefix + "/logs"));
        std::ofstream conf(prefix + "/nginx.conf");
        // Workers of a root master run as root, so they read the temporary folder.
        if (::geteuid() == 0) conf << "user root root;\n";
        conf << "daemon off;\nworker_processes auto;\npid " << prefix << "/nginx.pid;\nerror_log " << prefix
             << "/logs/error.log;\nevents { worker_connections 256; }\nhttp {\n  access_log off;\n  sendfile on;\n"
             << "  tcp_nopush on;\n  client_body_temp_path " << prefix << "/body;\n  proxy_temp_path " << prefix
             << "/proxy;\n  fastcgi_temp_path " << prefix << "/fastcgi;\n  uwsgi_temp_path " << prefix
             << "/uwsgi;\n  scgi_temp_path " << prefix << "/scgi;\n  types { }\n  default_type "
             << "application/octet-stream;\n  server {\n    listen 127.0.0.1:" << port << ";\n    root " << root
             << ";\n";
        if (limitRate > 0) conf << "    limit_rate " << limitRate << ";\n";
        conf << "  }\n}\n";
        conf.close();
        mProcess.setProcessChannelMode(QProcess::ForwardedChannels);
        mProcess.start(nginxProgram(),
                       {"-p", QString::fromStdString(prefix), "-c", QString::fromStdString(prefix + "/nginx.conf")});
        mProcess.waitForStarted(5000);
        for (int i = 0; i < 100 && !mReady; ++i) {
            QTcpSocket socket;
            socket.connectToHost("127.0.0.1", static_cast<quint16>(port));
            mReady = socket.waitForConnected(100);
            if (!mReady) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ~Nginx()
    {
        mProcess.terminate(); // SIGTERM: nginx's fast shutdown
        if (!mProcess.waitForFinished(5000)) mProcess.kill();
        mProcess.waitForFinished(5000);
    }
    Nginx(const Nginx&) = delete;
    Nginx& operator=(const Nginx&) = delete;

    bool ready() const { return mReady && mProcess.state() == QProcess::Running; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(mPort) + "/"; }

private:
    QProcess mProcess;
    int mPort;
    bool mReady = false;
};

// One file record of a package descriptor: a file the run unpacks from the archive `zipName`
// (the last part's name; `parts` parts of `zipSize` bytes in all) below `filePath` of the
// download root, and puts into `destPath`.
struct DescriptorRecord {
    std::string filePath;
    std::string destPath;
    std::string fileName;
    long long fileSize = 0;
    unsigned long crc = 0;
    int parts = 0;
    std::string zipName;
    long long zipSize = 0;
};

// The descriptor reply of a package of `records` below `rootUrl`, whose files go to `destRoot`.
inline std::string descriptorReply(const std::vector<DescriptorRecord>& records, const std::string& rootUrl,
                                   const std::string& destRoot)
{
    long long total = 0;
    nlohmann::json files = nlohmann::json::array();
    for (const DescriptorRecord& record : records) {
        total += record.zipSize;
        files.push_back({{"version", "1"},
                         {"error", ""},
                         {"filePath", record.filePath},
                         {"destPath", record.destPath},
                         {"fileName", record.fileName},
                         {"fileSize", std::to_string(record.fileSize)},
                         {"fileCrc", std::to_string(record.crc)},
                         {"zipFileCnt", std::to_string(record.parts)},
                         {"zipFileFirstName", record.zipName},
                         {"zipFileLastName", record.zipName},
                         {"zipFileSize", std::to_string(record.zipSize)}});
    }
    const nlohmann::json environment = {{"sums", ""},
                                        {"modelPrefix", "MP"},
                                        {"commonPrefix", "CP"},
                                        {"downloadPrefix", "DP"},
                                        {"downloadCode", destRoot},
                                        {"updateVersion", "2025.1"},
                                        {"downloadFileCnt", std::to_string(records.size())},
                                        {"downloadFileSize", std::to_string(total)},
                                        {"destRootPath", destRoot},
                                        {"downloadRootPath", rootUrl},
                                        {"agZipNameExt", "1"},
                                        {"isOnlineNavi", "N"}};
    return nlohmann::json{
        {"respCode", "0000"}, {"respMsg", "success"}, {"data", {{"environment", environment}, {"files", files}}}}
        .dump();
}
