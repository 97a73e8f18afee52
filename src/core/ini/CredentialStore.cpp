/*
 * Turns blocking-style secret requests into jobs on a private thread. run() hands a Task to that
 * thread's event loop, startNext() takes tasks one by one and starts the matching QtKeychain job,
 * and the job's end or a time limit gives the answer and moves the queue on. The queue and the
 * busy flag need no lock because only that thread touches them; the unavailable flag is atomic
 * because callers test it too.
 */
#include "core/ini/CredentialStore.h"

#include "core/log/Log.h"

#include <QCoreApplication>
#include <QObject>
#include <QTimer>

#include <qt5keychain/keychain.h>

#include <memory>
#include <utility>

CredentialStore& CredentialStore::getInstance()
{
    static CredentialStore instance;
    return instance;
}

// The context object has no parent, since an object with one cannot change threads; it is deleted
// when the thread finishes.
CredentialStore::CredentialStore() : mContext(new QObject)
{
    mThread.setObjectName("CredentialStore");
    mContext->moveToThread(&mThread);
    QObject::connect(&mThread, &QThread::finished, mContext, &QObject::deleteLater);
    mThread.start();
}

CredentialStore::~CredentialStore()
{
    // A QThread must not be destroyed while running, so the loop is ended and waited for. Requests
    // still open then get no answer.
    mThread.quit();
    mThread.wait();
}

void CredentialStore::read(const std::string& entry, Answer answer)
{
    run(Operation::Read, entry, std::string(), std::move(answer));
}

void CredentialStore::write(const std::string& entry, const std::string& secret, Answer answer)
{
    // The failure notice goes out ahead of the caller's own answer, and also when the caller gave
    // none.
    run(Operation::Write, entry, secret, [this, answer = std::move(answer)](Secret const& result) {
        if (result.status != Status::Ok) tellUnsaved();
        if (answer) answer(result);
    });
}

void CredentialStore::remove(const std::string& entry, Answer answer)
{
    run(Operation::Remove, entry, std::string(), [answer = std::move(answer)](Secret const& result) {
        if (answer) answer(result.status == Status::NotFound ? Secret{Status::Ok, {}} : result);
    });
}

void CredentialStore::setUnsavedHandler(std::function<void()> handler)
{
    std::lock_guard<std::mutex> lock(mLock);
    mUnsavedHandler = std::move(handler);
}

void CredentialStore::tellUnsaved()
{
    // The exchange lets only the first caller through. The flag is set even when no handler exists
    // yet, so the handler has to be in place before the first write.
    if (mToldUnsaved.exchange(true)) return;
    std::function<void()> handler;
    {
        // The handler is copied under the lock but called outside it, so it may itself call
        // setUnsavedHandler() without a deadlock.
        std::lock_guard<std::mutex> lock(mLock);
        handler = mUnsavedHandler;
    }
    if (handler) handler();
}

void CredentialStore::run(Operation operation, const std::string& entry, const std::string& secret, Answer answer)
{
    // Here the answer runs inside the caller's own call, so a caller must not hold a lock that its
    // answer takes.
    if (mUnavailable) {
        if (answer) answer({Status::Unavailable, {}});
        return;
    }
    Task task{operation, QString::fromStdString(entry), QByteArray::fromStdString(secret), std::move(answer)};
    // From another thread this is queued to the store's thread; from an answer already running
    // there it executes directly, and mBusy keeps it from starting a second job.
    QMetaObject::invokeMethod(mContext, [this, task = std::move(task)]() mutable {
        mQueue.push_back(std::move(task));
        if (!mBusy) startNext();
    });
}

// One job at a time: a prompt the user cancelled is not followed by the prompts of the jobs
// queued behind it.
void CredentialStore::startNext()
{
    while (!mQueue.empty()) {
        Task task = std::move(mQueue.front());
        mQueue.pop_front();
        // Tested again because an earlier job may have failed while this one waited; the loop then
        // answers the remaining tasks without asking the store.
        if (mUnavailable) {
            if (task.answer) task.answer({Status::Unavailable, {}});
            continue;
        }
        const QString service = QCoreApplication::applicationName();
        QKeychain::Job* job = nullptr;
        switch (task.operation) {
        case Operation::Read: job = new QKeychain::ReadPasswordJob(service); break;
        case Operation::Write: {
            auto* writeJob = new QKeychain::WritePasswordJob(service);
            // Stored as bytes and read back as bytes below, so the secret does not pass through a
            // text conversion.
            writeJob->setBinaryData(task.secret);
            job = writeJob;
            break;
        }
        case Operation::Remove: job = new QKeychain::DeletePasswordJob(service); break;
        }
        job->setKey(task.entry);
        // Without a usable store the job fails instead of keeping the secret in plain text.
        job->setInsecureFallback(false);
        job->setAutoDelete(true);
        mBusy = true;
        // Whichever comes first, the store's answer or the limit, answers the job.
        auto answered = std::make_shared<bool>(false);
        const Answer answer = std::move(task.answer);
        const auto finish = [this, answer, answered](Secret const& result) {
            // Only the first of the two events gets past this line. The answer runs while mBusy is
            // still set, so a request made from within it waits in the queue until startNext()
            // below.
            if (std::exchange(*answered, true)) return;
            if (answer) answer(result);
            mBusy = false;
            startNext();
        };
        QObject::connect(job, &QKeychain::Job::finished, mContext, [this, finish](QKeychain::Job* done) {
            // Null for write and delete jobs, which have no value to return.
            const auto* readJob = qobject_cast<QKeychain::ReadPasswordJob*>(done);
            finish(settle(done->error(), done->errorString().toStdString(),
                          readJob ? readJob->binaryData().toStdString() : std::string()));
        });
        // The timer is not stopped when the job answers; it fires later and finds `answered`
        // already set.
        QTimer::singleShot(std::chrono::milliseconds(mAnswerLimit), mContext, [this, finish, answered] {
            if (*answered) return;
            mUnavailable = true;
            __brdebug(LOG_WARN, "CredentialStore", "[INI][CREDENTIAL][WARNING] credential store does not answer");
            finish({Status::Unavailable, {}});
        });
        job->start();
        // Leaves the rest of the queue waiting; finish() resumes it.
        return;
    }
}

CredentialStore::Secret CredentialStore::settle(int error, const std::string& errorText, std::string value)
{
    if (error == QKeychain::NoError) return {Status::Ok, std::move(value)};
    if (error == QKeychain::EntryNotFound) return {Status::NotFound, {}};
    // Refused, cancelled or no store at all: the user is not asked again in this session.
    mUnavailable = true;
    bool repeated;
    {
        std::lock_guard<std::mutex> lock(mLock);
        repeated = mLastError == errorText;
        mLastError = errorText;
    }
    if (!repeated)
        __brdebug(LOG_WARN, "CredentialStore", "[INI][CREDENTIAL][WARNING] credential store error %d: %s", error,
                  errorText.c_str());
    return {Status::Unavailable, {}};
}
