#pragma once

#include <functional>

class QObject;

// Runs `change` on the GUI thread (the thread of the application object): at once when called
// there or when no application object exists, else as a queued call behind what that thread
// already has to do, so changes made from one thread arrive in the order they were made.
void runOnGuiThread(std::function<void()> change);

// The same on the thread `context` lives on; queued calls whose context is destroyed never run.
void runOnGuiThread(QObject& context, std::function<void()> change);

// Runs `call` on the GUI thread and returns once it has run: at once when called there or when
// no application object exists, else as a blocking queued call. The GUI thread must keep
// delivering its posted calls meanwhile; one that waits for the caller delivers them
// (QCoreApplication::sendPostedEvents) while it waits.
void runOnGuiThreadAndWait(const std::function<void()>& call);
