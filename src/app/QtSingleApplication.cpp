#include "app/QtSingleApplication.h"

#include "core/log/Log.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

namespace {

constexpr char kAcknowledge = '\x06';
// A message is a link (a few hundred characters) as QDataStream writes a QString: its byte count
// (32 bits), then UTF-16. A peer that announces more is dropped before any of it is read.
constexpr quint32 kMaxMessageBytes = 64 * 1024;
constexpr qint64 kCountBytes = 4;
// A peer writes its message as soon as it is connected and leaves once it has the answer.
constexpr int kPeerTimeoutMs = 5000;
// Peers served at one time; a peer beyond them is dropped at once.
constexpr int kMaxPeers = 8;

// One peer's message, read as it arrives: the byte count first, then at most that many bytes. A
// peer that announces more than a link, sends more than it announced or stays past its time is
// dropped; the message is delivered once, after the peer has its answer.
class PeerMessage : public QObject {
public:
    PeerMessage(QLocalSocket* peer, std::function<void(QString const&)> deliver)
        : QObject(peer), mPeer(peer), mDeliver(std::move(deliver))
    {
        peer->setReadBufferSize(kCountBytes + kMaxMessageBytes + 1);
        connect(peer, &QLocalSocket::readyRead, this, [this] { read(); });
        mTimer.setSingleShot(true);
        connect(&mTimer, &QTimer::timeout, this, [this] {
            if (!mDone) read();
            drop(mDone ? nullptr : "stayed idle");
        });
        mTimer.start(kPeerTimeoutMs);
        read();
    }

private:
    void read()
    {
        if (mDropped) return;
        if (mDone) {
            if (mPeer->bytesAvailable() > 0) drop("sent more than its message");
            return;
        }
        if (mCount.size() < kCountBytes) {
            mCount += mPeer->read(kCountBytes - mCount.size());
            if (mCount.size() < kCountBytes) return;
            mLength = qFromBigEndian<quint32>(mCount.constData());
            // The null text (an empty link) has no bytes.
            if (mLength == 0xFFFFFFFFu) mLength = 0;
            if (mLength > kMaxMessageBytes || mLength % 2 != 0) return drop("announced a message too long");
        }
        mText += mPeer->read(static_cast<qint64>(mLength) - mText.size());
        if (mText.size() < static_cast<int>(mLength)) return;
        if (mPeer->bytesAvailable() > 0) return drop("sent more than its message");
        mDone = true;
        QString message;
        QDataStream in(mCount + mText);
        in >> message;
        mPeer->write(&kAcknowledge, 1);
        mPeer->flush();
        // What the message starts may end the peer, and this reader with it.
        const auto deliver = mDeliver;
        deliver(message);
    }

    void drop(const char* why)
    {
        if (mDropped) return;
        mDropped = true;
        if (why) __brdebug(LOG_ERROR, "receive", "[SYSTEM][INSTANCE][ERROR] a peer %s: dropped", why);
        mPeer->abort();
        mPeer->deleteLater();
    }

    QLocalSocket* mPeer;
    std::function<void(QString const&)> mDeliver;
    QTimer mTimer;
    QByteArray mCount;
    QByteArray mText;
    quint32 mLength = 0;
    bool mDone = false;
    bool mDropped = false;
};

// One instance per user and home folder: tests and other profiles of the same user run beside it.
QString instanceName(QString const& home)
{
    const QByteArray identity = QCoreApplication::applicationName().toUtf8() + '\0' +
                                QByteArray::number(static_cast<qulonglong>(::getuid())) + '\0' + home.toUtf8();
    return QCoreApplication::applicationName() + "-" +
           QString::fromLatin1(QCryptographicHash::hash(identity, QCryptographicHash::Sha256).toHex().left(16));
}

// The user's runtime folder ($XDG_RUNTIME_DIR, or one Qt makes for the user alone); when Qt refuses
// it (not the user's alone), a folder of the program's own in the temporary folder, if it is the
// user's alone. Empty when there is none.
QString runtimeFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!folder.isEmpty()) return folder;
    const QByteArray own = QFile::encodeName(QDir::tempPath() + "/vantello-" + QString::number(::getuid()));
    ::mkdir(own.constData(), 0700);
    struct stat info {};
    if (::lstat(own.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
        (info.st_mode & 077) == 0)
        return QFile::decodeName(own);
    return QString();
}

// The lock file and the socket of an instance started with this home folder.
QString lockPath(QString const& home)
{
    return runtimeFolder() + "/" + instanceName(home) + ".lock";
}

QString socketPath(QString const& home)
{
    return runtimeFolder() + "/" + instanceName(home) + ".socket";
}

} // namespace

QtSingleApplication::QtSingleApplication(int& argc, char** argv, bool GUIenabled) : QApplication(argc, argv, GUIenabled)
{
    if (runtimeFolder().isEmpty()) {
        __brdebug(LOG_ERROR, "QtSingleApplication",
                  "[SYSTEM][INSTANCE][ERROR] no private runtime folder: "
                  "other instances are not looked for");
        mPrimary = true;
        return;
    }
    mLock = std::make_unique<QLockFile>(lockPath(QDir::homePath()));
    // Never stale by age: only a lock whose process has gone is taken over.
    mLock->setStaleLockTime(0);
    mPrimary = mLock->tryLock(0);
    // A lock that cannot be made at all says nothing of other instances: this one goes on alone.
    if (!mPrimary && mLock->error() != QLockFile::LockFailedError) {
        __brdebug(LOG_ERROR, "QtSingleApplication", "[SYSTEM][INSTANCE][ERROR] lock file %s cannot be made (%d)",
                  lockPath(QDir::homePath()).toUtf8().constData(), static_cast<int>(mLock->error()));
        mPrimary = true;
        return;
    }
    if (mPrimary) listen();
}

QtSingleApplication::~QtSingleApplication()
{
    if (mServer) mServer->close();
}

void QtSingleApplication::listen()
{
    const QString path = socketPath(QDir::homePath());
    // The lock is ours, so a socket left at the path is a dead instance's.
    QLocalServer::removeServer(path);
    mServer = new QLocalServer(this);
    mServer->setSocketOptions(QLocalServer::UserAccessOption);
    mServer->setMaxPendingConnections(kMaxPeers);
    if (!mServer->listen(path)) {
        __brdebug(LOG_ERROR, "listen", "[SYSTEM][INSTANCE][ERROR] %s", mServer->errorString().toUtf8().constData());
        return;
    }
    connect(mServer, &QLocalServer::newConnection, this, &QtSingleApplication::receive);
}

void QtSingleApplication::receive()
{
    while (QLocalSocket* peer = mServer->nextPendingConnection()) {
        if (mPeers >= kMaxPeers) {
            __brdebug(LOG_ERROR, "receive", "[SYSTEM][INSTANCE][ERROR] %d peers connected: one more dropped", mPeers);
            peer->abort();
            peer->deleteLater();
            continue;
        }
        ++mPeers;
        connect(peer, &QObject::destroyed, this, [this] { --mPeers; });
        connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        new PeerMessage(peer, [this](QString const& message) { emit messageReceived(message); });
    }
}

bool QtSingleApplication::sendMessage(QString const& message, int timeoutMs)
{
    if (!isRunning()) return false;
    QLocalSocket socket;
    QElapsedTimer clock;
    clock.start();
    // The first instance may hold the lock a moment before it listens.
    for (;;) {
        socket.connectToServer(socketPath(QDir::homePath()));
        if (socket.waitForConnected(qMax(1, timeoutMs - static_cast<int>(clock.elapsed())))) break;
        if (clock.elapsed() >= timeoutMs) return false;
        QThread::msleep(100);
    }
    QByteArray block;
    QDataStream out(&block, QIODevice::WriteOnly);
    out << message;
    socket.write(block);
    if (!socket.waitForBytesWritten(timeoutMs)) return false;
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(qMax(1, timeoutMs - static_cast<int>(clock.elapsed())))) return false;
    return socket.read(1) == QByteArray(1, kAcknowledge);
}
