/*
 * Compares the calling thread with the target's to decide whether a call runs directly or goes
 * through Qt's event queue.
 */
#include "core/thread/GuiThread.h"

#include <QCoreApplication>
#include <QThread>

void runOnGuiThread(std::function<void()> change)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        change();
    else
        runOnGuiThread(*application, std::move(change));
}

void runOnGuiThread(QObject& context, std::function<void()> change)
{
    if (QThread::currentThread() == context.thread())
        change();
    else
        QMetaObject::invokeMethod(&context, std::move(change), Qt::QueuedConnection);
}

void runOnGuiThreadAndWait(const std::function<void()>& call)
{
    QCoreApplication* application = QCoreApplication::instance();
    // A blocking queued call to the caller's own thread would wait for itself forever, so there
    // the call is made directly.
    if (!application || QThread::currentThread() == application->thread())
        call();
    else
        QMetaObject::invokeMethod(application, call, Qt::BlockingQueuedConnection);
}
