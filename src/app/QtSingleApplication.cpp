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

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kAcknowledge = '\x06';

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
    if (!mServer->listen(path)) {
        __brdebug(LOG_ERROR, "listen", "[SYSTEM][INSTANCE][ERROR] %s", mServer->errorString().toUtf8().constData());
        return;
    }
    connect(mServer, &QLocalServer::newConnection, this, &QtSingleApplication::receive);
}

void QtSingleApplication::receive()
{
    while (QLocalSocket* peer = mServer->nextPendingConnection()) {
        connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
            QDataStream in(peer);
            in.startTransaction();
            QString message;
            in >> message;
            if (!in.commitTransaction()) return;
            peer->write(&kAcknowledge, 1);
            peer->flush();
            emit messageReceived(message);
        });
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
