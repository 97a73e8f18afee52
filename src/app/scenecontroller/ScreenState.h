#pragma once

#include "app/BrandTheme.h"
#include "app/scenecontroller/SceneControllerQml.h"

#include <QString>
#include <QStringList>

// GUI thread only for changes; any thread reads under the controller's screen lock.
// The screens' values of the scene controller: the plain QML values and those with their own
// accessors. The controller changes them on the GUI thread only and keeps them under its lock,
// so that other threads read a consistent value back.
struct ScreenState : QmlValues {
    // Language and theme; the colour stays empty until the first brand choice.
    BrandTheme theme = brandtheme::startTheme();
    int settingBrandType = 3;
    int networkState = 0;
    QString tempStorageFolder;
    bool vtlGlobalOn = false;
    QString vtlDebugTime;
    // The program's version text, kept without announcing it.
    QString appVersion;
};
