#include "core/ini/CredentialStore.h"

#include "core/log/Log.h"

#include <QCoreApplication>
#include <QObject>

#include <qt5keychain/keychain.h>

#include <chrono>
#include <future>
#include <memory>

namespace {

// Long enough for the user to answer an unlock prompt of the store.
constexpr std::chrono::seconds kTimeout{60};

} // namespace

CredentialStore& CredentialStore::getInstance()
{
    static CredentialStore instance;
    return instance;
}

CredentialStore::CredentialStore() : mContext(new QObject)
{
    mThread.setObjectName("CredentialStore");
    mContext->moveToThread(&mThread);
    QObject::connect(&mThread, &QThread::finished, mContext, &QObject::deleteLater);
    mThread.start();
}

CredentialStore::~CredentialStore()
{
    mThread.quit();
    mThread.wait();
}

CredentialStore::Secret CredentialStore::read(const std::string& entry)
{
    return run(Operation::Read, entry, std::string());
}

CredentialStore::Status CredentialStore::write(const std::string& entry, const std::string& secret)
{
    return run(Operation::Write, entry, secret).status;
}

CredentialStore::Status CredentialStore::remove(const std::string& entry)
{
    const Status status = run(Operation::Remove, entry, std::string()).status;
    return status == Status::NotFound ? Status::Ok : status;
}

CredentialStore::Secret CredentialStore::run(Operation operation, const std::string& entry, const std::string& secret)
{
    if (mUnavailable) return {Status::Unavailable, {}};

    struct Answer {
        QKeychain::Error error = QKeychain::NoError;
        QString errorText;
        std::string value;
    };
    // Shared with the job, which may answer after the caller gave up waiting.
    auto promise = std::make_shared<std::promise<Answer>>();
    std::future<Answer> answer = promise->get_future();
    const QString service = QCoreApplication::applicationName();
    const QString key = QString::fromStdString(entry);
    const QByteArray data = QByteArray::fromStdString(secret);

    QMetaObject::invokeMethod(mContext, [operation, service, key, data, promise] {
        QKeychain::Job* job = nullptr;
        switch (operation) {
        case Operation::Read: job = new QKeychain::ReadPasswordJob(service); break;
        case Operation::Write: {
            auto* writeJob = new QKeychain::WritePasswordJob(service);
            writeJob->setBinaryData(data);
            job = writeJob;
            break;
        }
        case Operation::Remove: job = new QKeychain::DeletePasswordJob(service); break;
        }
        job->setKey(key);
        job->setInsecureFallback(false);
        job->setAutoDelete(true);
        QObject::connect(job, &QKeychain::Job::finished, [promise](QKeychain::Job* done) {
            Answer result;
            result.error = done->error();
            result.errorText = done->errorString();
            if (auto* readJob = qobject_cast<QKeychain::ReadPasswordJob*>(done))
                result.value = readJob->binaryData().toStdString();
            promise->set_value(std::move(result));
        });
        job->start();
    });

    if (answer.wait_for(kTimeout) != std::future_status::ready) {
        mUnavailable = true;
        __brdebug(LOG_WARN, "CredentialStore", "[INI][CREDENTIAL][WARNING] credential store does not answer");
        return {Status::Unavailable, {}};
    }
    Answer result = answer.get();
    switch (result.error) {
    case QKeychain::NoError: return {Status::Ok, std::move(result.value)};
    case QKeychain::EntryNotFound: return {Status::NotFound, {}};
    case QKeychain::NoBackendAvailable: mUnavailable = true; break;
    default: break;
    }
    // One line per kind of failure, not one per entry.
    const std::string text = result.errorText.toStdString();
    bool repeated;
    {
        std::lock_guard<std::mutex> lock(mErrorLock);
        repeated = mLastError == text;
        mLastError = text;
    }
    if (!repeated)
        __brdebug(LOG_WARN, "CredentialStore", "[INI][CREDENTIAL][WARNING] credential store error %d: %s",
                  static_cast<int>(result.error), text.c_str());
    return {Status::Unavailable, {}};
}
