/*
 * Keeps the mount table open and emits mountTableChanged when the kernel flags it, after reading
 * it to the end to arm the next wait.
 */
#include "platform_shims/apple/MountNotifier.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

namespace apple {

MountNotifier::MountNotifier(const std::string& mountInfoPath, QObject* parent) : QObject(parent)
{
    mFd = ::open(mountInfoPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (mFd < 0) return;
    drain();
    mNotifier = std::make_unique<QSocketNotifier>(mFd, QSocketNotifier::Exception);
    connect(mNotifier.get(), &QSocketNotifier::activated, this, [this] {
        drain();
        emit mountTableChanged();
    });
}

MountNotifier::~MountNotifier()
{
    // The notifier must go before the descriptor it watches is closed.
    mNotifier.reset();
    if (mFd >= 0) ::close(mFd);
}

void MountNotifier::drain()
{
    char buffer[4096];
    ::lseek(mFd, 0, SEEK_SET);
    while (::read(mFd, buffer, sizeof buffer) > 0) {
    }
}

} // namespace apple
