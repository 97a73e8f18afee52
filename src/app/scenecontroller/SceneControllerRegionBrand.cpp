// Scene-controller operations that switch the region or the brand without the settings page (the
// unattended download walks through them; the self-update check repairs an unknown region).
#include "app/scenecontroller/SceneController.h"

#include "core/log/Log.h"
#include "domain/ApplicationContext.h"
#include "managers/login/LoginManager.h"
#include "managers/setting/SettingManager.h"
#include "platform/HPlatformInterface.h"

// The region is applied and saved first, then the brand, then the system is initialised, and the
// language comes last. Without a facade the INI steps and initSystem are skipped, but the values
// in memory still change.
void SceneController::changeRegion(QString region)
{
    constexpr char kFunction[] = "changeRegion";
    const std::string code = region.toStdString();
    HPlatformInterface* facade = mFacade;
    const int iniRegion = SettingManager::sendRegionToInt(code);
    ApplicationContext::getInstance()->setRegion(code);
    if (facade) facade->setVtlINI(inihelper::KEY_REGION, code, inihelper::SECTION_COMMON);
    __brdebug(LOG_INFO, kFunction, " INI File Region ID [ %d ][ %s ]", iniRegion, code.c_str());

    // Read back after setRegion, so the location name follows the region in force and not the text
    // passed in. iniRegion serves only the log.
    const int appliedRegion = getRegionNumber();
    __brdebug(LOG_INFO, kFunction, " Apply RegionId [ %d ], Region [ %s ]", appliedRegion,
              SettingManager::sendRegionToString(appliedRegion).c_str());
    setLocationName(appliedRegion);

    // The saved brand must be read before the write below replaces it. It is used only for the
    // log: the brand in force wins and is saved over it.
    std::string storedBrand;
    if (facade) facade->getVtlINI(inihelper::KEY_BRAND, storedBrand, inihelper::SECTION_COMMON);
    const int iniBrand = SettingManager::sendBrendToInt(storedBrand);
    __brdebug(LOG_INFO, kFunction, " INI File Brand Type [ %d ][ %s ]", iniBrand, storedBrand.c_str());
    const int appliedBrand = getBrandNumber();
    if (facade) facade->setVtlINI(inihelper::KEY_BRAND, SettingManager::sendBrendToString(appliedBrand), inihelper::SECTION_COMMON);
    setBrandNumber(appliedBrand);
    __brdebug(LOG_DEBUG, kFunction, ".applyRegionId = %d, iniFileRegionId = %d, applyBrandType = %d, iniFileBrandType = %d",
              appliedRegion, iniRegion, appliedBrand, iniBrand);

    // Region and brand are both in the INI file by now.
    if (facade) facade->initSystem();
    setRegionInfoShow(true);
    // The language ends as ko_KR whatever region was passed in, in memory and in the INI file.
    const QString language = QStringLiteral("ko_KR");
    setCurrentLanguage(language);
    sendCurrentLanguage(language);
    if (facade) facade->setVtlINI(inihelper::KEY_CURRENT_LANGUAGE, language.toStdString(), inihelper::SECTION_COMMON);
}

// The brand is set before the login manager is told to select, so that step finds the new brand in
// place.
void SceneController::changeBrand(int brand)
{
    setBrandNumber(brand);
    sendBrandType(brand);
    if (LoginManager* login = mLoginManager) login->selectBrand_AutoDownload();
}
