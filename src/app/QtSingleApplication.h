#pragma once

#include <QApplication>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;

// An application that runs once per user and profile. The first instance holds a lock file and
// listens on a local socket; a later one finds the lock held (isRunning) and may hand the first a
// text (sendMessage), which arrives there as messageReceived. The lock and the socket lie in the
// user's runtime folder (open to the user only), named after the application and the home folder;
// the lock of a process that was killed is taken over. The first serves a few peers at a time, each
// for a message of the size of a link, sent at once.
class QtSingleApplication : public QApplication {
    Q_OBJECT
public:
    QtSingleApplication(int& argc, char** argv, bool GUIenabled = true);
    ~QtSingleApplication() override;

    // Whether another instance holds the lock.
    bool isRunning() const { return !mPrimary; }
    // Hands `message` to the running instance; true once it has taken it.
    bool sendMessage(QString const& message, int timeoutMs = 5000);

signals:
    void messageReceived(QString const& message);

private:
    void listen();
    void receive();

    std::unique_ptr<QLockFile> mLock;
    QLocalServer* mServer = nullptr;
    int mPeers = 0;
    bool mPrimary = false;
};
