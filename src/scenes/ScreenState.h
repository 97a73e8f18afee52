#pragma once

#include "scenes/BrandTheme.h"

#include <QString>
#include <QStringList>

// The screens' navigation, page-choice and theme values of the scene controller. The controller
// changes them on the GUI thread only and keeps them under its lock, so that other threads read
// a consistent value back.
struct ScreenState {
    // Navigation.
    QString sceneQmlAddress;
    int beforeSceneId = 0;
    int gotoBack = 0;
    // What the page rules reset and read.
    QString accountEMail;
    QString selectSubRegionName;
    QString selectSubRegionNumber;
    bool downloadSW = true;
    bool downloadMap = true;
    bool selectDownloadSWSubRegion = false;
    bool onlineNaviEnable = false;
    bool onlineMapLastMode = false;
    bool onlineMapLastModeSelectedAll = false;
    QString deeplinkEmail;
    QString vtlDebugTime;
    // Language and theme; the colour stays empty until the first brand choice.
    QString currentLanguage;
    bool layoutMirroringEnabled = false;
    BrandTheme theme = brandtheme::startTheme();
    int settingBrandType = 3;
};
