#pragma once

#include <QObject>

#include <functional>

// Hands steps to the GUI thread in the order they are given: a step given there runs at once,
// one given elsewhere is queued. Steps still queued when the queue is destroyed never run.
// Create and destroy it on the GUI thread.
class GuiQueue {
public:
    GuiQueue();

    void run(std::function<void()> step);

private:
    QObject mContext;
};
