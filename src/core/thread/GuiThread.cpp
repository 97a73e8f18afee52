#include "core/thread/GuiThread.h"

#include <QCoreApplication>
#include <QThread>

void runOnGuiThread(std::function<void()> change)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() == application->thread())
        change();
    else
        QMetaObject::invokeMethod(application, std::move(change), Qt::QueuedConnection);
}
