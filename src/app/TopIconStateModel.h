#pragma once

#include <QObject>

class QJSEngine;
class QQmlEngine;

// Which buttons of the top bar the shown page enables, and whether it shows the bottom bar
// (QML singleton "TopIconStateModel"). A write announces only a change. GUI thread.
class TopIconStateModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool homeEnabled READ isHomeEnabled WRITE setHomeEnabled NOTIFY homeEnabled)
    Q_PROPERTY(bool backEnabled READ isBackEnabled WRITE setBackEnabled NOTIFY backEnabled)
    Q_PROPERTY(bool settingsEnabled READ isSettingsEnabled WRITE setSettingsEnabled NOTIFY settingEnabled)
    Q_PROPERTY(bool bottomsEnabled READ isBottomsEnabled WRITE setBottomsEnabled NOTIFY bottomEnabled)
public:
    using QObject::QObject;

    // The engine's instance: the start values, no parent (the engine owns it).
    static QObject* qmlInstance(QQmlEngine* engine, QJSEngine* scriptEngine);

    bool isHomeEnabled() const { return mHome; }
    void setHomeEnabled(bool enabled);
    bool isBackEnabled() const { return mBack; }
    void setBackEnabled(bool enabled);
    bool isSettingsEnabled() const { return mSettings; }
    void setSettingsEnabled(bool enabled);
    bool isBottomsEnabled() const { return mBottoms; }
    void setBottomsEnabled(bool enabled);

signals:
    // Named as the pages know them; the last two without the property's "s".
    void homeEnabled();
    void backEnabled();
    void settingEnabled();
    void bottomEnabled();

private:
    // Stores `value` and raises `changed` when it differs.
    void update(bool& member, bool value, void (TopIconStateModel::*changed)());

    bool mHome = false;
    bool mBack = false;
    bool mSettings = true;
    bool mBottoms = false;
};
