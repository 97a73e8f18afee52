// The first instance's local socket, as another process of the user reaches it: a message of the
// size of a link arrives once, also a byte at a time; a peer that announces or sends more, stays
// idle or comes beyond the few served at a time is dropped.
#include "app/QtSingleApplication.h"

#include <QDataStream>
#include <QDir>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

QtSingleApplication* gApplication = nullptr;

QByteArray encoded(QString const& message)
{
    QByteArray block;
    QDataStream out(&block, QIODevice::WriteOnly);
    out << message;
    return block;
}

class InstanceSocketTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QStringList sockets = QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).entryList({"*.socket"}, QDir::System);
        ASSERT_EQ(sockets.size(), 1);
        mPath = QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).filePath(sockets.first());
        mConnection = QObject::connect(gApplication, &QtSingleApplication::messageReceived,
                                       [this](QString const& message) { mReceived.push_back(message); });
    }
    void TearDown() override
    {
        QObject::disconnect(mConnection);
        mPeers.clear();
        // The peers' ends are gone before the next test counts its own.
        QTest::qWait(100);
    }

    QLocalSocket& connectPeer()
    {
        mPeers.push_back(std::make_unique<QLocalSocket>());
        QLocalSocket& peer = *mPeers.back();
        peer.connectToServer(mPath);
        EXPECT_TRUE(peer.waitForConnected(5000));
        return peer;
    }
    static bool dropped(QLocalSocket& peer, int withinMs)
    {
        return QTest::qWaitFor([&] { return peer.state() == QLocalSocket::UnconnectedState; }, withinMs);
    }
    static void send(QLocalSocket& peer, QByteArray const& bytes)
    {
        peer.write(bytes);
        peer.flush();
    }

    QString mPath;
    QMetaObject::Connection mConnection;
    std::vector<QString> mReceived;
    std::vector<std::unique_ptr<QLocalSocket>> mPeers;
};

TEST_F(InstanceSocketTest, ALinkArrivesOnceAlsoAByteAtATime)
{
    const QString link = "com.tev.update.vtl://?" + QString(300, 'p');
    QLocalSocket& peer = connectPeer();
    for (const char byte : encoded(link)) {
        send(peer, QByteArray(1, byte));
        QTest::qWait(1);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.bytesAvailable() > 0 || peer.waitForReadyRead(10); }, 5000));
    EXPECT_EQ(peer.read(1), QByteArray(1, '\x06'));
    ASSERT_EQ(mReceived.size(), 1u);
    EXPECT_EQ(mReceived[0], link);
}

TEST_F(InstanceSocketTest, APeerThatAnnouncesOrSendsTooMuchIsDropped)
{
    // A byte count of nearly 4 GiB: dropped at once, nothing kept.
    QLocalSocket& huge = connectPeer();
    send(huge, QByteArray::fromHex("fffffffe") + QByteArray(1024, 'x'));
    EXPECT_TRUE(dropped(huge, 2000));

    // A whole message of 8 MiB is no link.
    QLocalSocket& large = connectPeer();
    send(large, encoded(QString(4 * 1024 * 1024, 'l')));
    EXPECT_TRUE(dropped(large, 5000));

    // More bytes than the message announced.
    QLocalSocket& more = connectPeer();
    send(more, encoded("com.tev.update.vtl://") + "trailing");
    EXPECT_TRUE(dropped(more, 2000));
    EXPECT_TRUE(mReceived.empty());
}

TEST_F(InstanceSocketTest, IdlePeersAreDroppedAndOnlyAFewAreServedAtATime)
{
    std::vector<QLocalSocket*> idle;
    for (int i = 0; i < 20; ++i)
        idle.push_back(&connectPeer());
    QTest::qWait(500);
    int connected = 0;
    for (QLocalSocket* peer : idle)
        connected += peer->state() == QLocalSocket::ConnectedState ? 1 : 0;
    EXPECT_GT(connected, 0);
    EXPECT_LE(connected, 8);
    // The idle ones go after their time; then a link is taken again.
    for (QLocalSocket* peer : idle)
        EXPECT_TRUE(dropped(*peer, 10000));
    QLocalSocket& peer = connectPeer();
    send(peer, encoded("com.tev.update.vtl://again"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return mReceived.size() == 1; }, 5000));
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    QTemporaryDir runtime;
    if (!home.isValid() || !runtime.isValid() || ::chmod(runtime.path().toUtf8().constData(), 0700) != 0) return 2;
    setenv("HOME", home.path().toUtf8().constData(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.path().toUtf8().constData(), 1);
    QCoreApplication::setApplicationName("Vantello");
    QtSingleApplication application(argc, argv, true);
    if (application.isRunning()) return 2;
    gApplication = &application;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
