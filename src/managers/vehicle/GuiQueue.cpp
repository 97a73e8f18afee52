#include "managers/vehicle/GuiQueue.h"

#include <QCoreApplication>
#include <QThread>

GuiQueue::GuiQueue()
{
    if (QCoreApplication::instance()) mContext.moveToThread(QCoreApplication::instance()->thread());
}

bool GuiQueue::isGuiThread() const
{
    return QThread::currentThread() == mContext.thread();
}

void GuiQueue::run(std::function<void()> step)
{
    if (isGuiThread())
        step();
    else
        QMetaObject::invokeMethod(&mContext, std::move(step), Qt::QueuedConnection);
}
