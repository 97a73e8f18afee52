#pragma once

#include "core/region/Region.h"

#include <QString>

// What the self-update check reads and changes of the screens. The screen controller implements
// it; the check calls it on the GUI thread, and each change emits the property's change signal.
class ILiveUpdateScreen {
public:
    virtual ~ILiveUpdateScreen() = default;

    // The region the screens show.
    virtual Region getRegionType() const = 0;
    // nCurrentLanguage, a locale such as "ru_RU".
    virtual QString getCurrentLanguage() const = 0;
    // strUnsupportedRegions, unsupportedRegionsChanged.
    virtual void setUnsupportedRegions(QString const& regions) = 0;
    // Applies a region (session, INI, signals, system re-initialisation, language).
    virtual void changeRegion(QString region) = 0;
    // nSettingDefaultRegion, settingDefaultRegionChanged.
    virtual void setSettingDefaultRegion(bool defaultRegion) = 0;
    // nCurrentLanguage, currentLanguageChanged.
    virtual void setCurrentLanguage(QString const& locale) = 0;
};
