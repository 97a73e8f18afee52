// The scene controller's QML property writes that do more than store and announce: the brand
// pair, the region, the theme, the logged setters and the notification properties.
#include "app/scenecontroller/SceneController.h"

#include "core/log/Log.h"
#include "domain/ApplicationContext.h"

// The theme is stored as one value, so changing one member means copying the whole, applying the
// change and writing the whole back. The setters below supply only the member to change and the
// signal that belongs to it; a new theme member needs just such a pair.
void SceneController::changeTheme(std::function<void(BrandTheme&)> change, void (SceneController::*changed)())
{
    runOnGui([this, change, changed] {
        // The copy is taken inside the GUI-thread step, not when the setter is called. Taken
        // earlier, a font change and a colour change made close together could each write back an
        // old copy and undo the other.
        BrandTheme theme = screen(&ScreenState::theme);
        change(theme);
        announce(&ScreenState::theme, theme, changed);
    });
}

void SceneController::setFontStyle(QStringList const& styles)
{
    // The list is captured by value: the parameter is a reference and may be gone when the change
    // runs on the GUI thread. The setters below capture their texts the same way.
    changeTheme([styles](BrandTheme& theme) { theme.fontStyle = styles; }, &SceneController::fontStyleChanged);
}

void SceneController::setFontInfo(QString const& font)
{
    changeTheme([font](BrandTheme& theme) { theme.fontInfo = font; }, &SceneController::fontInfoChanged);
}

void SceneController::setBoldFontInfo(QString const& font)
{
    changeTheme([font](BrandTheme& theme) { theme.boldFontInfo = font; }, &SceneController::boldFontInfoChanged);
}

void SceneController::setBrandColor(QString const& color)
{
    changeTheme([color](BrandTheme& theme) { theme.brandColor = color; }, &SceneController::brandColorChanged);
}

// The screen state gets the number after a round trip through Brand, while the licence check gets
// the number as passed in. The signal comes last, so a listener that reads either value finds the
// new one. It is emitted on each write, also when the brand stays the same.
void SceneController::setSettingBrandType(int brand)
{
    runOnGui([this, brand] {
        setScreen(&ScreenState::settingBrandType, static_cast<int>(Brand(brand)));
        ApplicationContext::getInstance()->setLastNaviSoftwareLicenseBrandCheck(brand);
        emit settingBrandChanged();
    });
}

int SceneController::getRegionNumber() const
{
    return static_cast<int>(getRegionType());
}

// Here the signal depends on the result: regionChanged goes out only when changeRegion returns
// true, unlike settingBrandChanged above.
void SceneController::setRegionNumber(int region)
{
    runOnGui([this, region] {
        if (mRegionBrand.changeRegion(region)) emit regionChanged();
    });
}

// This setter and the next pass the current brand to the same three-argument overload. They differ
// only in the last argument, which tells a write from outside (true) from the plain one (false).
void SceneController::setNaviSoftwareLicenseCheck(bool agreed)
{
    setNaviSoftwareLicenseCheck(getBrandNumber(), agreed, false);
}

void SceneController::setNaviSoftwareLicenseCheckFromExtern(bool softwareLicense)
{
    setNaviSoftwareLicenseCheck(getBrandNumber(), softwareLicense, true);
}

// There is no separate value for the outside write: both getters give the same answer.
bool SceneController::getNaviSoftwareLicenseCheckFromExtern() const
{
    return getNaviSoftwareLicenseCheck();
}

// Each notice becomes one nested list whose entries are known only by position: 0 title, 1
// publication date, 2 notice URL, 3 list URL. A reader must use these indexes, so a new entry
// belongs at the end.
QVariantList SceneController::getNotices() const
{
    QVariantList notices;
    for (const NoticeInfo& notice : mLinks.notices()) {
        notices.append(QStringList{QString::fromStdString(notice.title), QString::fromStdString(notice.pubDate),
                                   QString::fromStdString(notice.noticeUrl),
                                   QString::fromStdString(notice.noticeListUrl)});
    }
    return notices;
}

// The notices are copied into the step and stored before the signal, so a listener that calls
// getNotices gets the new list.
void SceneController::setNotices(std::vector<NoticeInfo> const& notices)
{
    runOnGui([this, notices] {
        mLinks.setNotices(notices);
        emit noticesChanged();
    });
}

// The log line is written at once by the calling thread, before the value is handed on to be
// stored, so it may precede the signal.
void SceneController::setNetworkState(int state)
{
    __brdebug(LOG_INFO, "setNetworkState", "[SCENECONTROL][NETWORK][STATE] state: %d", state);
    storeAndAnnounce(&ScreenState::networkState, state, &SceneController::networkStateChanged);
}

void SceneController::setVtlGlobalOn(bool on)
{
    __brdebug(LOG_INFO, "setVtlGlobalOn", "[SYSTEM] global state:");
    storeAndAnnounce(&ScreenState::vtlGlobalOn, on, &SceneController::vtlGlobalOnChanged);
}

void SceneController::setVtlDebugTime(QString const& time)
{
    __brdebug(LOG_INFO, "setVtlDebugTime", "[SYSTEM][DEBUG][TIME][SET]");
    storeAndAnnounce(&ScreenState::vtlDebugTime, time, &SceneController::vtlDebugTimeChanged);
}

QString SceneController::getSystemInfoUrl() const
{
    return mLinks.systemInfoUrl();
}

// The notification properties keep no value: a write logs it and announces the event.
void SceneController::setSelectedVehicleinfo(int owner)
{
    __brdebug(LOG_INFO, "setSelectedVehicleinfo", "[SCENECONTROL][VEHICLE][INFO][SELECT][OWNER] owner: %d", owner);
    // The signal carries no argument, so a listener must fetch what it needs itself. Nothing is
    // compared either: writing the same number twice announces twice, which lets a caller force a
    // refresh. The setters below work the same way.
    runOnGui([this] { emit selectedVehicleinfoChanged(); });
}

void SceneController::setLoginVehicleInfoList(int owner)
{
    __brdebug(LOG_INFO, "setLoginVehicleInfoList", "[SCENECONTROL][VEHICLE][INFO][SELECT][LIST][OWNER] owner: %d",
              owner);
    runOnGui([this] { emit loginVehicleInfoListChanged(); });
}

void SceneController::setOtherBrandVehicleinfo(int value)
{
    __brdebug(LOG_INFO, "setOtherBrandVehicleinfo", "[SCENECONTROL][VEHICLE][OTHER][BRAND] OtherBrandVehicleinfo: %d",
              value);
    runOnGui([this] { emit otherBrandVehicleinfoChanged(); });
}

// The log text says "netmap" here and in setSearchVersion; only the bracketed tag tells the two
// apart.
void SceneController::setNewMap(int value)
{
    __brdebug(LOG_INFO, "setNewMap", "[SCENECONTROL][NEW][MAP] netmap: %d", value);
    runOnGui([this] { emit newMapChanged(); });
}

void SceneController::setSearchVersion(int value)
{
    __brdebug(LOG_INFO, "setSearchVersion", "[SCENECONTROL][SEATCH][VERSION] netmap: %d", value);
    runOnGui([this] { emit searchVersionChanged(); });
}

void SceneController::setTopVehicleInfo(int value)
{
    __brdebug(LOG_INFO, "setTopVehicleInfo", "[SCENECONTROL][TOP][VEHICLE] vehicle: %d", value);
    runOnGui([this] { emit topVehicleInfoChanged(); });
}

// Announces networkInfoChanged and stores nothing; the state that can be read back is the one
// written by setNetworkState, with its own signal.
void SceneController::setQNetworkInfo(int value)
{
    __brdebug(LOG_INFO, "setQNetworkInfo", "[SCENECONTROL][NETWORK][INFO] %d", value);
    runOnGui([this] { emit networkInfoChanged(); });
}

void SceneController::setQDownloadInfo(int value)
{
    __brdebug(LOG_INFO, "setQDownloadInfo", "[SCENECONTROL][DOWNLOAD][INFO] %d", value);
    runOnGui([this] { emit downloadInfoChanged(); });
}

void SceneController::setUpdatePreparation(int value)
{
    __brdebug(LOG_INFO, "setUpdatePreparation", "[SCENECONTROL][UPDATE][PREPARATION] %d", value);
    runOnGui([this] { emit updatePreparationChanged(); });
}
