/*
 * Runs the application object: it takes links from the first argument, from other starts and from
 * file-open events, and steers the events the program receives. Links of the first two kinds go
 * through openUrl, which queues them until homePageShown and afterwards posts each as a file-open
 * event, so event is the one place that hands a link on. notify lets the scenario runner see an
 * event before normal delivery.
 */
#include "app/DerivedQtSingleApplication.h"

#include "app/DeeplinkEntry.h"
#include "core/log/Log.h"
#include "qa/ScenarioTestRunner.h"

#include <QCloseEvent>
#include <QFileOpenEvent>
#include <QThread>
#include <QWindow>

namespace {

const char* const kSchemes[] = {"com.corvane.update.vtl", "com.tev.update.vtl", "com.lumeris.update.vtl"};

bool isDeeplink(QString const& text)
{
    for (const char* scheme : kSchemes)
        if (text.startsWith(QLatin1String(scheme) + "://", Qt::CaseInsensitive)) return true;
    return false;
}

} // namespace

DerivedQtSingleApplication::DerivedQtSingleApplication(int& argc, char** argv, bool GUIenabled)
    : QtSingleApplication(argc, argv, GUIenabled)
{
    mRunner = ScenarioTestRunner::GetInstance();
    connect(this, &QtSingleApplication::messageReceived, this, [this](QString const& message) {
        if (!isDeeplink(message)) return;
        __brdebug(LOG_INFO, "messageReceived", "[SYSTEM][DEEPLINK] link of another start, %d characters",
                  message.size());
        openUrl(message);
    });
}

QString DerivedQtSingleApplication::urlArgument() const
{
    const QStringList arguments = QCoreApplication::arguments();
    return arguments.size() > 1 && isDeeplink(arguments[1]) ? arguments[1] : QString();
}

bool DerivedQtSingleApplication::forwardUrlArgument()
{
    const QString url = urlArgument();
    if (url.isEmpty() || !isRunning()) return false;
    const bool taken = sendMessage(url);
    __brdebug(taken ? LOG_INFO : LOG_ERROR, "forwardUrlArgument",
              "[SYSTEM][DEEPLINK] link handed to the running instance: %s", taken ? "taken" : "not taken");
    return taken;
}

void DerivedQtSingleApplication::homePageShown()
{
    mHomeShown = true;
    // The flag is already set, so openUrl posts these links instead of queueing them again. The
    // argument's link goes ahead of those that arrived while waiting.
    QStringList links = mWaiting;
    mWaiting.clear();
    if (!urlArgument().isEmpty()) links.prepend(urlArgument());
    for (const QString& url : links)
        openUrl(url);
}

void DerivedQtSingleApplication::openUrl(QString const& url)
{
    if (!mHomeShown) {
        mWaiting << url;
        return;
    }
    // Handled as the system's file-open event is, from the event loop.
    postEvent(this, new QFileOpenEvent(QUrl(url, QUrl::TolerantMode)));
}

bool DerivedQtSingleApplication::event(QEvent* e)
{
    // Linux stands in for macOS: the application's close and file-open events are handled as there.
    if (e->type() == QEvent::Close) {
        __brdebug(LOG_INFO, "event", "[SYSTEM][CLOSE] close event");
        e->ignore();
        if (QWindow* window = QGuiApplication::focusWindow()) {
            // sendEvent delivers at once and takes no ownership, so this event may live on the
            // stack; postEvent in openUrl needs one made with new.
            QCloseEvent close;
            QCoreApplication::sendEvent(window, &close);
        }
        return true;
    }
    if (e->type() == QEvent::FileOpen) {
        const QString url = static_cast<QFileOpenEvent*>(e)->url().toString();
        for (QWindow* window : QGuiApplication::allWindows()) {
            window->showNormal();
            window->raise();
            window->requestActivate();
        }
        handleCustomUrl(url);
        return true;
    }
    return QtSingleApplication::event(e);
}

// Qt calls this in the receiver's thread, hence the atomic pointer, read once into a local. True
// from the runner ends delivery: the receiver does not get the event.
bool DerivedQtSingleApplication::notify(QObject* receiver, QEvent* e)
{
    // The user's input reaches the main window on the GUI thread only.
    ScenarioTestRunner* runner = mRunner;
    if (runner && QThread::currentThread() == thread() && runner->getSimulationModeEnable() &&
        runner->notify(receiver, e))
        return true;
    return QtSingleApplication::notify(receiver, e);
}
