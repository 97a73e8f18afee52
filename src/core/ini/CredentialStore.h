#pragma once

#include <QByteArray>
#include <QString>
#include <QThread>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

class QObject;

// The operating system's credential store (the Secret Service on Linux) through QtKeychain,
// asked without waiting: QtKeychain's jobs need an event loop and share one job queue, so every
// job runs on this store's own thread, in the order asked, and its answer is given there. A store
// that refuses, is cancelled, has no back end or does not answer in time is not asked again for
// the rest of the session: later calls are answered Unavailable at once. Entries belong to the
// service named like the application.
class CredentialStore {
public:
    enum class Status { Ok, NotFound, Unavailable };
    struct Secret {
        Status status;
        std::string value;
    };
    // Called once per job, on the store's thread (or on the caller's when the store is not asked).
    using Answer = std::function<void(Secret const&)>;

    static CredentialStore& getInstance();

    void read(const std::string& entry, Answer answer);
    void write(const std::string& entry, const std::string& secret, Answer answer = {});
    // Ok also when there was no such entry.
    void remove(const std::string& entry, Answer answer = {});

    // Told once per session, on the store's thread, the first time a secret could not be saved.
    void setUnsavedHandler(std::function<void()> handler);
    // How long a job waits for the store (the user may be answering its prompt) before the store
    // counts as not answering.
    void setAnswerLimit(std::chrono::milliseconds limit) { mAnswerLimit = limit; }

    ~CredentialStore();
    CredentialStore(const CredentialStore&) = delete;
    CredentialStore& operator=(const CredentialStore&) = delete;

private:
    enum class Operation { Read, Write, Remove };
    struct Task {
        Operation operation;
        QString entry;
        QByteArray secret;
        Answer answer;
    };
    CredentialStore();
    void run(Operation operation, const std::string& entry, const std::string& secret, Answer answer);
    // On the store's thread: starts the first queued job, answering those the store is not asked for.
    void startNext();
    // Takes the outcome of a job: a failure makes the store unavailable for the session.
    Secret settle(int error, const std::string& errorText, std::string value);
    void tellUnsaved();

    QThread mThread;
    QObject* mContext; // lives on mThread; jobs are started through it
    std::atomic<bool> mUnavailable{false};
    std::atomic<std::chrono::milliseconds> mAnswerLimit{std::chrono::seconds(60)};
    std::mutex mLock;       // guards the two below
    std::string mLastError; // so that a repeated failure is logged once
    std::function<void()> mUnsavedHandler;
    std::atomic<bool> mToldUnsaved{false};
    // Touched on the store's thread only.
    std::deque<Task> mQueue;
    bool mBusy = false;
};
