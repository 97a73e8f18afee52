#pragma once

#include <QThread>

#include <atomic>
#include <mutex>
#include <string>

class QObject;

// Synchronous access to the operating system's credential store (the Secret Service on Linux)
// through QtKeychain. QtKeychain's jobs need an event loop and share one job queue, so every
// job runs on this store's own thread; callers on any thread wait for the answer. Entries
// belong to the service named like the application.
class CredentialStore {
public:
    enum class Status { Ok, NotFound, Unavailable };
    struct Secret {
        Status status;
        std::string value;
    };

    static CredentialStore& getInstance();

    Secret read(const std::string& entry);
    Status write(const std::string& entry, const std::string& secret);
    // Ok also when there was no such entry.
    Status remove(const std::string& entry);

    ~CredentialStore();
    CredentialStore(const CredentialStore&) = delete;
    CredentialStore& operator=(const CredentialStore&) = delete;

private:
    enum class Operation { Read, Write, Remove };
    CredentialStore();
    Secret run(Operation operation, const std::string& entry, const std::string& secret);

    QThread mThread;
    QObject* mContext; // lives on mThread; jobs are started through it
    // Set once the store did not answer or has no back end; later calls fail at once.
    std::atomic<bool> mUnavailable{false};
    // The text of the latest failure, so that a repeated one is logged once.
    std::mutex mErrorLock;
    std::string mLastError;
};
