#pragma once

#include <QObject>

#include <memory>
#include <string>

class QSocketNotifier;

namespace apple {

// Stand-in for the workspace's mount and unmount notifications: tells, on the thread that made
// it, that the mount table may have changed. The kernel marks /proc/self/mountinfo with POLLPRI
// on every mount and unmount; the table is read again to wait for the next change.
class MountNotifier : public QObject {
    Q_OBJECT
public:
    explicit MountNotifier(const std::string& mountInfoPath = "/proc/self/mountinfo", QObject* parent = nullptr);
    ~MountNotifier() override;

signals:
    void mountTableChanged();

private:
    void drain();

    int mFd = -1;
    std::unique_ptr<QSocketNotifier> mNotifier;
};

} // namespace apple
