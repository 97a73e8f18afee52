#pragma once

#include "core/region/Region.h"
#include "domain/Brand.h"
#include "managers/scene/ISceneEvents.h"

#include <QString>

// What the settings manager reads and changes of the screens. The screen controller implements
// it. The manager makes every change on the GUI thread, where each emits its property's change
// signal (setRegionType only when the number changes).
class ISettingScreen : public ISceneEvents {
public:
    // nRegionType, nBrandType, nCurrentLanguage (a locale such as "de_DE").
    virtual Region getRegionType() const = 0;
    virtual Brand getBrandType() const = 0;
    virtual QString getCurrentLanguage() const = 0;
    // nStorageFolder (a path) and nTempStorageFolder (a folder URL).
    virtual QString getStorageFolder() const = 0;
    virtual QString getTempStorageFolder() const = 0;
    virtual bool getAutoLogin() const = 0;
    virtual bool getTermsAgreeCheck() const = 0;
    virtual bool getConsignmentAgreeCheck() const = 0;
    // Whether the navigation-software licence counts as agreed for the current region and brand
    // and its accepted terms version is current.
    virtual bool getNaviSoftwareLicenseCheck() const = 0;
    // nRegionInfoShow: the terms page is the region's terms step.
    virtual bool getRegionInfoShow() const = 0;

    virtual void setRegionType(Region region) = 0;
    // The location name (nLocation) of the region saved in the common file.
    virtual void setLocationName(int region) = 0;
    virtual void setBrandType(Brand brand) = 0;
    // nSettingBrandType: an E_BRAND_TYPE.
    virtual void setSettingBrandType(int brand) = 0;
    virtual void setCurrentLanguage(QString const& locale) = 0;
    // Applies a locale: translation, mirroring, fonts.
    virtual void sendCurrentLanguage(QString locale) = 0;
    // Hands the folder to the facade too.
    virtual void setStorageFolder(QString const& folder) = 0;
    virtual void setAutoLogin(bool on) = 0;
    virtual void setSaveUserInfo(bool on) = 0;
    virtual void setDealerSaveUserInfo(bool on) = 0;
    virtual void setJoinInfo(bool on) = 0;
    virtual void setNetworkState(int state) = 0;
    virtual void setLicenseDoc(QString const& document) = 0;
    virtual void setTermsofUseDoc(QString const& document) = 0;
    virtual void setConsignmentAgreeDoc(QString const& document) = 0;
    virtual void setNaviSoftwareLicenseDoc(QString const& document) = 0;
    virtual void setTermsAgreeCheck(bool agreed) = 0;
    virtual void setConsignmentAgreeCheck(bool agreed) = 0;
    // Records the brand's licence agreement and shows it when `force` or the brand is current.
    virtual void setNaviSoftwareLicenseCheck(Brand brand, bool agreed, bool force) = 0;
    virtual void setRegionInfoShow(bool show) = 0;
    virtual void setBrandInfoShow(bool show) = 0;
    // nTempFileDeletingStatus after a deletion run: what it did.
    enum TempFilesDeleted { TEMP_FILES_DELETED = 1, TEMP_FILES_NONE = 2, TEMP_FILES_KEPT = 3 };
    virtual void setTempFileDeletingStatus(int status) = 0;
};
