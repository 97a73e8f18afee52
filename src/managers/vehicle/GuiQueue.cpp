/*
 * Parks the receiver of queued steps on the application's thread, whichever thread constructs the
 * queue.
 */
#include "managers/vehicle/GuiQueue.h"

#include "core/thread/GuiThread.h"

#include <QCoreApplication>

GuiQueue::GuiQueue()
{
    if (QCoreApplication::instance()) mContext.moveToThread(QCoreApplication::instance()->thread());
}

void GuiQueue::run(std::function<void()> step)
{
    runOnGuiThread(mContext, std::move(step));
}
