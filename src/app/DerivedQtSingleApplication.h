#pragma once

#include "app/QtSingleApplication.h"

#include <QStringList>

#include <atomic>

class ScenarioTestRunner;

// The program's application object: one instance per user, deeplinks from file-open events (on
// Linux the first argument stands in for the event: the first instance handles it once the home
// page is shown, a later one hands it to the first), close events passed on to the focused window,
// and the scenario runner's hook that keeps the user's mouse off the main window while a scenario
// plays.
class DerivedQtSingleApplication : public QtSingleApplication {
public:
    DerivedQtSingleApplication(int& argc, char** argv, bool GUIenabled);

    bool event(QEvent* e) override;
    bool notify(QObject* receiver, QEvent* e) override;

    // The first argument when it is a link of one of the brands' schemes; empty otherwise.
    QString urlArgument() const;
    // When another instance runs and a link was given: hands the link to it. True once it took
    // it (this start has nothing more to do).
    bool forwardUrlArgument();
    // The home page is up: the link of the first argument and those handed over meanwhile are
    // handled now, later ones at once.
    void homePageShown();

private:
    void openUrl(QString const& url);

    std::atomic<ScenarioTestRunner*> mRunner{nullptr};
    bool mHomeShown = false;
    QStringList mWaiting;
};
