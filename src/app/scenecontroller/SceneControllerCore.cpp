// Scene-controller core: the screen-event registry, brand, language and settings actions, the
// brand theme and the names of states and actions in log lines.
#include "app/scenecontroller/SceneController.h"

#include "app/UpdateSceneController.h"
#include "core/log/Log.h"
#include "core/region/Region.h"
#include "core/thread/GuiThread.h"
#include "domain/ApplicationContext.h"
#include "domain/SceneIds.h"
#include "managers/login/LoginConstants.h"
#include "managers/scene/IHSceneListener.h"
#include "managers/setting/SettingManager.h"
#include "managers/update/UpdateManager.h"
#include "managers/update/UpdateNames.h"
#include "managers/vehicle/VehicleManagerStates.h"
#include "platform/HPlatformInterface.h"
#include "platform/liveupdate/LiveUpdateConstants.h"
#include "storage/UpdateState.h"
#include "storage/copy/CopyProcessState.h"

// Passes scene events to registered listeners and turns brand, language and settings choices into
// screen state and manager calls. A change of brand or language ends in updateFontInfo, which
// works out the theme from both, so fonts and colours follow whichever of the two changed. The
// brand, the theme and the mirroring are written inside runOnGuiThread, while requests to the
// setting and update managers go straight on and are dropped when that manager is null.
// saveSettings ties these together: it applies language, region and brand, then picks the
// information page to show.
void SceneController::setEventListener(IHSceneListener* listener)
{
    mListeners.add(listener);
}

// The mask given here decides which states reach the listener: onSceneState asks the registry for
// the receivers of the mask it raises. A null listener is ignored.
void SceneController::subscribeEvent(int mask, IHSceneListener* listener)
{
    if (!listener) return;
    mListeners.subscribe(listener, mask);
}

void SceneController::onSceneState(int mask, int event)
{
    __brdebug(LOG_INFO, "onSceneState", "[SCENEID][STATE] nState: %s , type: %d", getSceneState(mask).c_str(), event);
    // Called on the caller's thread, outside the registry's lock: a listener may raise the next event.
    for (IHSceneListener* listener : mListeners.receivers(mask))
        listener->onSceneState(mask, event);
}

void SceneController::selectBrand(int brand)
{
    // The brand change is requested before the event, because the event tells LOGINM listeners
    // only that a brand was selected, not which one.
    sendBrandType(brand);
    onSceneState(LOGINM, LoginConstants::SelectBrand);
}

void SceneController::sendBrandType(int brd)
{
    setBrandNumber(brd);
    updateFontInfo(brd);
    // The log line takes the same way to the GUI thread as the two updates above, so it reads the
    // font and colour they set and not the earlier ones.
    runOnGuiThread(*this, [this, brd] {
        __brdebug(LOG_INFO, "sendBrandType", "[SYSTEM][BRAND][FONT] brand[%s], Font info => [%s], BrandColor => [%s] ",
                  getBrandName(brd).c_str(), getFontInfo().toUtf8().constData(), getBrandColor().toUtf8().constData());
    });
}

void SceneController::setBrandNumber(int brand)
{
    runOnGuiThread(*this, [this, brand] {
        // The number goes through Brand and back, so what is stored is what Brand makes of it. The
        // screen state gets that stored value, while the licence check gets the number as passed
        // in. Both signals follow the writes, so a slot that reads the brand finds the new one.
        mRegionBrand.brand = static_cast<int>(Brand(brand));
        setScreen(&ScreenState::settingBrandType, mRegionBrand.brand.load());
        ApplicationContext::getInstance()->setLastNaviSoftwareLicenseBrandCheck(brand);
        emit settingBrandChanged();
        emit brandChanged();
    });
}

bool SceneController::hasBrandSelection() const
{
    return getRegionType().hasBrandSelection();
}

bool SceneController::isNonMemberRegion() const
{
    return getRegionType().isNonMemberRegion();
}

bool SceneController::isAllowToGuide() const
{
    // A non-member region rules the guide out whatever the brand; elsewhere the application
    // context decides by the stored brand.
    if (isNonMemberRegion()) return false;
    return ApplicationContext::getInstance()->isAllowToGuide(Brand(mRegionBrand.brand.load()));
}

void SceneController::sendCurrentLanguage(QString currentLanguage)
{
    runOnGuiThread(*this, [this, currentLanguage] {
        // The whole code is compared, so ar_ME alone turns mirroring on. Another code, even an
        // Arabic one such as ar_SA, turns it off again.
        announce(&ScreenState::layoutMirroringEnabled, currentLanguage == QLatin1String("ar_ME"),
                 &SceneController::layoutMirroringEnabledChanged);
        // The engine's handler loads the translation and sets nCurrentLanguage before the fonts
        // of the new language are chosen.
        emit languageChanged(currentLanguage);
        updateFontInfo(mRegionBrand.brand);
    });
}

void SceneController::updateFontInfo(int brand)
{
    runOnGuiThread(*this, [this, brand] {
        // The theme is stored before the three signals below, which go out on each call, so
        // bindings that read a font or the colour again get the new theme.
        announce(&ScreenState::theme, brandtheme::themeOf(brand, getCurrentLanguage()),
                 &SceneController::fontStyleChanged);
        emit fontInfoChanged();
        emit boldFontInfoChanged();
        emit brandColorChanged();
    });
}

void SceneController::sendSettingsSave(int region, int brand)
{
    __brdebug(LOG_DEBUG, "sendSettingsSave", "[SYSTEM][SETTING][SAVE][REGION][BRAND] region(%s) brand(%s)",
              getRegionName(region).c_str(), getBrandName(brand).c_str());
    SettingManager* settings = mSettingManager;
    if (settings) settings->sendPlatformRegionType(region);
    updateFontInfo(brand);
    // In REGION_KR the brand passed in changes only the theme and the stored brand stays: with 1
    // stored and 2 passed in, the fonts become those of 2 and the number remains 1. Other regions
    // store it, before the save request goes to the setting manager.
    if (region != REGION_KR) setBrandNumber(brand);
    if (settings) settings->sendPlatformSettingSave();
}

void SceneController::sendSettingsCancel()
{
    if (SettingManager* settings = mSettingManager) settings->sendPlatformSettingCancel();
}

void SceneController::saveSettings(QString language, int region, int brand, bool autoLogin, bool deleteTempFilesOnClose)
{
    // Taken before anything is saved: sendSettingsSave hands the new region on, and a comparison
    // made after it could find the two equal.
    const bool regionChanged = region != getRegionNumber();
    mPages.setTempFileDeleteCheck(deleteTempFilesOnClose);
    if (language != getCurrentLanguage()) sendCurrentLanguage(language);
    // Depends on the region being saved, not on a change of region, so it also runs when REGION_KR
    // was set before.
    if (region == REGION_KR) {
        setTermsOptionChange();
        deleteIdPassword();
    }
    sendAutoLogin(autoLogin, true);
    setSettingDefaultRegion(false);
    sendSettingsSave(region, brand);
    // The terms of another region are agreed again unless the installed ones are that region's.
    if (regionChanged && !isInstallIniEqualTermsVersion()) setNaviSoftwareLicenseCheckFromExtern(false);
    sendBeforeSceneViewMode(SCENE_SETTINGS);
    // At most one page is opened, and the region's comes first. With both flags set, a changed
    // region shows the region page and an unchanged one the brand page. A changed region whose own
    // flag is off still falls through to the brand check.
    if (regionChanged && getRegionInfoShow())
        sendCurrentViewMode(SCENE_SETTINGS_REGION_CHANGE_INFO);
    else if (getBrandInfoShow())
        sendCurrentViewMode(SCENE_SETTINGS_BRAND_CHANGE_INFO);
}

QStringList SceneController::regionLanguages(int region) const
{
    // The default first: it stands in for a language the region does not keep.
    const QString fallback = QString::fromStdString(Region(region).defaultLanguage());
    // The default is placed first and skipped in the loop, so it appears once: default en_US with
    // de_DE and en_US gives en_US, de_DE.
    QStringList locales{fallback};
    for (const std::string& locale : Region::languagesOf(static_cast<E_REGION_ID>(region)))
        if (QString::fromStdString(locale) != fallback) locales.append(QString::fromStdString(locale));
    // A region without a default would leave a blank first row, so that entry is taken out and
    // only the region's languages remain.
    if (fallback.isEmpty()) locales.removeFirst();
    return locales;
}

void SceneController::sendNetworkChecking()
{
    __brdebug(LOG_INFO, "sendNetworkChecking", "[SYSTEM][SETTING][NETWORK][CHECK]");
    if (SettingManager* settings = mSettingManager) settings->sendPlatformNetworkService();
}

void SceneController::sendHideProgram()
{
    __brdebug(LOG_DEBUG, "sendHideProgram", "[SYSTEM][HIDE]");
}

void SceneController::sendCopyPauseRetryAbort(int nSel)
{
    if (UpdateManager* update = mUpdateManager) update->sendCopyPauseRetryAbort(nSel);
}

void SceneController::onSelectVehicleInfoComplete()
{
    if (UpdateManager* update = mUpdateManager) update->onSelectVehicleInfoComplete();
}

void SceneController::sendSelectSavePathInfo(QString selectSavePathInfo)
{
    // The folder is stored first and without regard to the manager, so the choice holds even when
    // there is no update manager to tell.
    setStorageFolder(selectSavePathInfo);
    if (UpdateManager* update = mUpdateManager) update->sendSelectSavePathInfo(selectSavePathInfo.toStdString());
}

void SceneController::getSelectDiskInfo(StorageDeviceList& driverList) const
{
    // These are the drives stored by setSelectDiskInfo: the confirmed target, or none if the
    // confirmed row had no target.
    driverList = mSelection.drives();
}

std::string SceneController::getSceneState(int state)
{
    return sceneFilterName(state);
}

std::string SceneController::getDownloadState(int state)
{
    return updateStateName(state);
}

std::string SceneController::getUpdateAction(int action)
{
    return updateActionName(action);
}

std::string SceneController::getVehicleMSubState(int subState)
{
    // The leading :: picks the free function. Without it the name would resolve to this method,
    // which would call itself without end.
    return ::getVehicleMSubState(subState);
}

std::string SceneController::getHLiveUpdateState(int state)
{
    return liveUpdateStateName(state);
}

std::string SceneController::getChkCopyProcessState(int state)
{
    return copyProcessStateName(state);
}
