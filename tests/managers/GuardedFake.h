#pragma once

#include <QCoreApplication>
#include <QThread>

#include <mutex>

namespace managertest {

inline bool onGuiThread()
{
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

// The state of a fake that a manager reads and changes from several threads, with a note of any
// change made off the GUI thread.
class GuardedFake {
public:
    template <typename T>
    T read(T const& field) const
    {
        std::lock_guard<std::mutex> lock(mStateLock);
        return field;
    }
    template <typename Change>
    void change(Change apply)
    {
        std::lock_guard<std::mutex> lock(mStateLock);
        if (!onGuiThread()) changedOffGuiThread = true;
        apply();
    }

    bool changedOffGuiThread = false;

protected:
    mutable std::mutex mStateLock;
};

} // namespace managertest
