#pragma once

#include <QObject>
#include <QString>

class ScenarioTestRunner;

// What QML sees of the scenario runner: a type the pages create (any number of them), each a thin
// face of the one runner with no state of its own. GUI thread only.
class QIScenarioTestRunner : public QObject {
    Q_OBJECT
public:
    // Over the program's runner; `runner` for tests.
    explicit QIScenarioTestRunner(QObject* parent = nullptr);
    QIScenarioTestRunner(ScenarioTestRunner& runner, QObject* parent = nullptr);

    // Registers the type under "QIScenarioTestRunner" 1.0; the registration's result.
    static int declareQML();

    Q_INVOKABLE void log(QString _str);
    Q_INVOKABLE int getScriptListMax();
    Q_INVOKABLE QString getScriptList(int _idx);
    // Loads the list and announces loadScenarioTestComplete() either way; the runner's result.
    Q_INVOKABLE bool loadScriptList(QString _strPath);
    // Makes the listed script `_idx` current, ready to play; false (nothing changed) outside the list.
    Q_INVOKABLE bool selectScenario(int _idx);
    Q_INVOKABLE bool isEnableScenarioRun();
    Q_INVOKABLE bool isPlayingScenario();
    Q_INVOKABLE bool playScenario();
    Q_INVOKABLE bool stopScenario();
    Q_INVOKABLE bool isEnableScenarioMode();
    Q_INVOKABLE bool setOnLoadedQML(QString _strQmlAddr);

signals:
    void loadScenarioTestComplete();

private:
    ScenarioTestRunner& mRunner;
};
