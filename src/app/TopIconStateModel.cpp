/*
 * Holds the bar flags behind QML properties; the setters share one helper that pairs a flag with
 * its signal.
 */
#include "app/TopIconStateModel.h"

QObject* TopIconStateModel::qmlInstance(QQmlEngine*, QJSEngine*)
{
    return new TopIconStateModel();
}

void TopIconStateModel::update(bool& member, bool value, void (TopIconStateModel::*changed)())
{
    // Writing the current value stays silent, so bindings are not re-evaluated needlessly.
    if (member == value) return;
    // Stored before the signal, so handlers read the new value.
    member = value;
    emit(this->*changed)();
}

void TopIconStateModel::setHomeEnabled(bool enabled)
{
    update(mHome, enabled, &TopIconStateModel::homeEnabled);
}

void TopIconStateModel::setBackEnabled(bool enabled)
{
    update(mBack, enabled, &TopIconStateModel::backEnabled);
}

void TopIconStateModel::setSettingsEnabled(bool enabled)
{
    update(mSettings, enabled, &TopIconStateModel::settingEnabled);
}

void TopIconStateModel::setBottomsEnabled(bool enabled)
{
    update(mBottoms, enabled, &TopIconStateModel::bottomEnabled);
}
