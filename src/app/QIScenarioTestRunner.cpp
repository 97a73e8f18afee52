/*
 * Forwards calls from QML to one shared ScenarioTestRunner held by reference. Objects created by
 * different pages therefore act on the same script list and playback, and a change made through
 * one shows through the others.
 */
#include "app/QIScenarioTestRunner.h"

#include "qa/ScenarioTestRunner.h"

#include <QtQml>

// QML creates the type through this constructor, which dereferences the shared instance at once,
// so GetInstance must not return null here.
QIScenarioTestRunner::QIScenarioTestRunner(QObject* parent)
    : QIScenarioTestRunner(*ScenarioTestRunner::GetInstance(), parent)
{
}

// The runner is not owned and must outlive this object.
QIScenarioTestRunner::QIScenarioTestRunner(ScenarioTestRunner& runner, QObject* parent)
    : QObject(parent), mRunner(runner)
{
}

int QIScenarioTestRunner::declareQML()
{
    return qmlRegisterType<QIScenarioTestRunner>("QIScenarioTestRunner", 1, 0, "QIScenarioTestRunner");
}

void QIScenarioTestRunner::log(QString _str)
{
    mRunner.log(_str);
}

int QIScenarioTestRunner::getScriptListMax()
{
    return mRunner.getScriptListMax();
}

QString QIScenarioTestRunner::getScriptList(int _idx)
{
    return mRunner.getScriptList(_idx);
}

bool QIScenarioTestRunner::loadScriptList(QString _strPath)
{
    const bool loaded = mRunner.loadScriptList(_strPath);
    // Directly connected handlers run before the caller gets the result. The signal carries no
    // outcome, so only the return value tells success from failure.
    emit loadScenarioTestComplete();
    return loaded;
}

bool QIScenarioTestRunner::selectScenario(int _idx)
{
    return mRunner.selectScenario(_idx);
}

bool QIScenarioTestRunner::isEnableScenarioRun()
{
    return mRunner.isEnableScenarioRun();
}

bool QIScenarioTestRunner::isPlayingScenario()
{
    return mRunner.isPlayingScenario();
}

bool QIScenarioTestRunner::playScenario()
{
    return mRunner.Play();
}

bool QIScenarioTestRunner::stopScenario()
{
    return mRunner.StopScenario();
}

bool QIScenarioTestRunner::isEnableScenarioMode()
{
    return mRunner.getSimulationModeEnable() != 0;
}

bool QIScenarioTestRunner::setOnLoadedQML(QString _strQmlAddr)
{
    return mRunner.setOnLoadedQML(_strQmlAddr);
}
