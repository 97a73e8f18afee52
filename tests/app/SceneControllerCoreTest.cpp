/*
 * Checks how the scene controller moves between screens and tells the rest of the program about
 * it: the page found for a scene id and region, the scene kept for going back, brand, language and
 * font changes, and the events passed to listeners. The tests share one controller that keeps its
 * state from test to test, so those that depend on a region, brand or pair of scenes set it first.
 * A SignalLog is attached after that set-up, and its whole list is compared, which checks the
 * order of signals and the absence of further watched ones. The theme, name table and QML
 * enumeration tests mostly need no set-up.
 */
#include "app/scenecontroller/SceneController.h"
#include "domain/SceneIds.h"
#include "managers/login/LoginConstants.h"
#include "managers/scene/IHSceneListener.h"
#include "managers/update/UpdateNames.h"
#include "managers/vehicle/VehicleManagerStates.h"
#include "platform/liveupdate/LiveUpdateConstants.h"
#include "app/BrandTheme.h"
#include "app/UpdateSceneController.h"
#include "app/scenecontroller/QmlSceneController.h"
#include "storage/UpdateState.h"
#include "storage/copy/CopyProcessState.h"

#include <QCoreApplication>
#include <QString>
#include <QMetaEnum>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Records the controller's signals by name, in the order they arrive.
class SignalLog {
public:
    // Only the signals listed here are seen; one that is missing from the list can be sent without
    // any test noticing. A new signal whose order matters has to be added here.
    explicit SignalLog(SceneController& controller)
    {
        watch(controller, &SceneController::sceneIdChanged, "sceneId");
        watch(controller, &SceneController::sceneQmlAddressChanged, "page");
        watch(controller, &SceneController::beforeSceneIdChanged, "before");
        watch(controller, &SceneController::gotoBackChanged, "gotoBack");
        watch(controller, &SceneController::accountEMailChanged, "accountEMail");
        watch(controller, &SceneController::selectSubRegionNameChanged, "subRegionName");
        watch(controller, &SceneController::selectSubRegionNumberChanged, "subRegionNumber");
        watch(controller, &SceneController::downloadSWChanged, "downloadSW");
        watch(controller, &SceneController::selectDownloadSWSubRegionChanged, "downloadSWSubRegion");
        watch(controller, &SceneController::onlineMapLastModeChanged, "lastMode");
        watch(controller, &SceneController::onlineMapLastModeSelectedAllChanged, "lastModeAll");
        watch(controller, &SceneController::deeplinkRunChanged, "deeplinkRun");
        watch(controller, &SceneController::fontStyleChanged, "fontStyle");
        watch(controller, &SceneController::fontInfoChanged, "fontInfo");
        watch(controller, &SceneController::boldFontInfoChanged, "boldFontInfo");
        watch(controller, &SceneController::brandColorChanged, "brandColor");
        watch(controller, &SceneController::settingBrandChanged, "settingBrand");
        watch(controller, &SceneController::brandChanged, "brand");
        watch(controller, &SceneController::layoutMirroringEnabledChanged, "mirroring");
        watch(controller, &SceneController::languageChanged, "language");
        watch(controller, &SceneController::autoDownloadForceComplete, "forceComplete");
    }
    // The slots hold this log's address and the controller outlives it, so without the disconnect
    // the next signal would write into a destroyed object.
    ~SignalLog()
    {
        for (const auto& connection : mConnections)
            QObject::disconnect(connection);
    }

    // Public so that a test can clear it between two steps.
    std::vector<std::string> names;

private:
    // The signals have different parameters. Qt lets a slot take fewer than the signal sends, so
    // one lambda without parameters serves them all. The name is kept as a pointer and has to be a
    // string literal or live as long.
    template <typename Signal>
    void watch(SceneController& controller, Signal signal, const char* name)
    {
        mConnections.push_back(QObject::connect(&controller, signal, [this, name] { names.push_back(name); }));
    }
    std::vector<QMetaObject::Connection> mConnections;
};

class SceneControllerCoreTest : public ::testing::Test {
protected:
    // The one instance of the program: whatever a test leaves set in it is there for the next.
    SceneController& controller = *SceneController::getInstance();

    // Puts the screens on `current` with `before` as the scene to return to.
    void showFrom(int before, int current)
    {
        // The second call records the scene of the first as the one to return to. This fails for a
        // scene that is never recorded, such as the settings, and the ASSERTs catch it. They leave
        // only this helper, though; the calling test goes on.
        controller.sendCurrentViewMode(before);
        controller.sendCurrentViewMode(current);
        ASSERT_EQ(controller.getBeforeSceneID(), before);
        ASSERT_EQ(controller.getSceneID(), current);
    }
    void inRegion(const char* code) { controller.setRegionType(Region(std::string(code))); }
};

TEST_F(SceneControllerCoreTest, ShowingASceneSetsThePageBeforeTheId)
{
    inRegion("CA");
    showFrom(SCENE_LOGIN, SCENE_VEHICLE_SELECT_INFO);
    // Attached after showFrom, so the signals of the set-up are not in the list.
    SignalLog log(controller);
    controller.sendCurrentViewMode(SCENE_UPDATE_DOWNLOAD);
    // The page is in place when the id's change is announced, so a receiver that reacts to the id
    // can already read the new page.
    EXPECT_EQ(log.names, (std::vector<std::string>{"before", "page", "sceneId"}));
    EXPECT_EQ(controller.getBeforeSceneID(), SCENE_VEHICLE_SELECT_INFO);
    EXPECT_EQ(controller.getSceneQmlAddress(), "qrc:/qml/scene/UpdateDownload.qml");

    // An id without a page is still recorded and shown, with the empty page.
    controller.sendCurrentViewMode(78);
    EXPECT_EQ(controller.getSceneID(), 78);
    EXPECT_EQ(controller.getBeforeSceneID(), SCENE_UPDATE_DOWNLOAD);
    EXPECT_TRUE(controller.getSceneQmlAddress().isEmpty());
}

// Settings and its popups, and the loading popup, are never returned to; settings return to the
// screen they were opened from.
TEST_F(SceneControllerCoreTest, RecordRule)
{
    inRegion("US");
    showFrom(SCENE_LOGIN, SCENE_VEHICLE_SELECT);
    controller.sendCurrentViewMode(SCENE_SETTINGS);
    EXPECT_EQ(controller.getBeforeSceneID(), SCENE_VEHICLE_SELECT);
    // Opening a popup over the settings, and then the settings again, leaves the recorded scene
    // alone. If either were recorded, closing the settings would lead back to the settings.
    controller.sendCurrentViewMode(SCENE_SETTINGS_LICENSE);
    EXPECT_EQ(controller.getBeforeSceneID(), SCENE_VEHICLE_SELECT);
    controller.sendCurrentViewMode(SCENE_SETTINGS);
    EXPECT_EQ(controller.getBeforeSceneID(), SCENE_VEHICLE_SELECT);
    // Leaves the settings for another scene. The settings are not recorded on the way out, so the
    // return below goes to the vehicle list.
    controller.sendCurrentViewMode(SCENE_LOGIN);
    EXPECT_EQ(controller.getBeforeSceneID(), SCENE_VEHICLE_SELECT);
    controller.sendBeforeSceneViewMode(SCENE_LOGIN);
    EXPECT_EQ(controller.getSceneID(), SCENE_VEHICLE_SELECT);

    // From the completion page reached through the idling notice, settings return to it.
    showFrom(SCENE_PORTABLE_DEVICE_COPY, SCENE_NO_IDLLING);
    // Both the notice and the completion page are recorded as usual: before the settings open, the
    // notice is the scene to return to, and opening them replaces it with the completion page.
    controller.sendCurrentViewMode(SCENE_UPDATE_DOWNLOAD_COMPLETE);
    controller.sendCurrentViewMode(SCENE_SETTINGS);
    controller.sendBeforeSceneViewMode(SCENE_SETTINGS);
    EXPECT_EQ(controller.getSceneID(), SCENE_UPDATE_DOWNLOAD_COMPLETE);
    // Opened while a closed popup is the scene on show: the screen under it.
    showFrom(SCENE_UPDATE_DOWNLOAD_COMPLETE, SCENE_USB_AFTER_INSERT_CONFIRM);
    controller.sendCurrentViewMode(SCENE_SETTINGS);
    EXPECT_EQ(controller.getBeforeSceneID(), SCENE_UPDATE_DOWNLOAD_COMPLETE);

    showFrom(SCENE_VEHICLE_SELECT, SCENE_LOADING);
    // The loading popup is on show at this point. It is not recorded, so the vehicle list from
    // before it stays the scene to return to.
    controller.sendCurrentViewMode(SCENE_VEHICLE_SELECT_INFO);
    EXPECT_EQ(controller.getBeforeSceneID(), SCENE_VEHICLE_SELECT);

    // Closing from the settings screen keeps the screen settings were opened from.
    showFrom(SCENE_LOGIN, SCENE_VEHICLE_SELECT);
    controller.sendCurrentViewMode(SCENE_SETTINGS);
    controller.sendCurrentViewMode(SCENE_CLOSE_PROGRAM);
    EXPECT_EQ(controller.getBeforeSceneID(), SCENE_VEHICLE_SELECT);
    // The same close without the settings in between: here the vehicle list is recorded because it
    // is the scene on show.
    showFrom(SCENE_LOGIN, SCENE_VEHICLE_SELECT);
    controller.sendCurrentViewMode(SCENE_CLOSE_PROGRAM);
    EXPECT_EQ(controller.getBeforeSceneID(), SCENE_VEHICLE_SELECT);

    // The terms popup is not recorded either.
    showFrom(SCENE_LOGIN, SCENE_VEHICLE_SELECT);
    controller.sendCurrentViewMode(SCENE_SETTINGS_TERMS);
    // Unlike the settings screen, which would have recorded the vehicle list, the terms popup
    // leaves the sign-in scene from showFrom in place.
    EXPECT_EQ(controller.getBeforeSceneID(), SCENE_LOGIN);
    EXPECT_EQ(controller.getSceneQmlAddress(), "qrc:/qml/popup/SettingsTermsAndConditions.qml");
}

TEST_F(SceneControllerCoreTest, StartDownloadFlagAndDeeplinkRun)
{
    // The pending download survives the vehicle information scene and is dropped by the SD card
    // scene.
    controller.setStartDownloadPending(true);
    controller.sendCurrentViewMode(SCENE_VEHICLE_SELECT_INFO);
    EXPECT_TRUE(controller.isStartDownloadScene());
    controller.sendCurrentViewMode(SCENE_UPDATE_SD_CARD_INFO);
    EXPECT_FALSE(controller.isStartDownloadScene());

    controller.setDeeplinkRun(true);
    SignalLog log(controller);
    controller.sendCurrentViewMode(SCENE_LOGIN);
    EXPECT_FALSE(controller.isDeeplinkRun());
    // The end of the deeplink run is announced ahead of the three signals of the scene change.
    EXPECT_EQ(log.names, (std::vector<std::string>{"deeplinkRun", "before", "page", "sceneId"}));
}

// The rules of ids 0, 2 and 8 run whenever their page is looked up.
TEST_F(SceneControllerCoreTest, PageRuleSideEffects)
{
    // Looking up a page is not a plain read: for some ids it resets state and sends signals. A
    // caller that wants only the address gets these effects as well.
    controller.setAccountEMail("someone@example.com");
    SignalLog log(controller);
    EXPECT_EQ(controller.getQMLAddress(SCENE_HOME), "qrc:/qml/VtlHome.qml");
    EXPECT_TRUE(controller.getAccountEMail().isEmpty());
    EXPECT_EQ(controller.getQMLAddress(SCENE_HOME), "qrc:/qml/VtlHome.qml");
    // The address was already empty at the second lookup, yet the signal is sent again: the reset
    // does not compare old and new.
    EXPECT_EQ(log.names, (std::vector<std::string>{"accountEMail", "accountEMail"}));

    inRegion("EU");
    controller.setSupportOnlineMap(true);
    // Filled in so that the empty number read after the lookup shows a reset.
    controller.setSelectSubRegionNumber("EU001");
    log.names.clear();
    EXPECT_EQ(controller.getQMLAddress(SCENE_VEHICLE_SELECT), "qrc:/qml/scene/VehicleInfoList_new.qml");
    EXPECT_EQ(log.names,
              (std::vector<std::string>{"subRegionName", "subRegionNumber", "downloadSW", "downloadSWSubRegion"}));
    EXPECT_TRUE(controller.getSelectSubRegionNumber().isEmpty());
    EXPECT_TRUE(controller.getDownloadSW());
    EXPECT_TRUE(controller.getSelectDownloadSWSubRegion());
    // Online map support is still on, so the missing fourth signal comes from the region alone.
    inRegion("CA");
    log.names.clear();
    controller.getQMLAddress(SCENE_VEHICLE_SELECT);
    EXPECT_EQ(log.names, (std::vector<std::string>{"subRegionName", "subRegionNumber", "downloadSW"}));
    // Switched off again, because the shared controller would carry it into later tests.
    controller.setSupportOnlineMap(false);

    // The completion page ends a deeplink run unless the deeplink gave an e-mail address.
    controller.setDeeplinkRun(true);
    controller.setDeeplinkEmail("someone@example.com");
    // With an address set, the lookup leaves the run going; the same lookup after clearing the
    // address ends it.
    controller.getQMLAddress(SCENE_UPDATE_DOWNLOAD_COMPLETE);
    EXPECT_TRUE(controller.isDeeplinkRun());
    controller.setDeeplinkEmail("");
    EXPECT_EQ(controller.getQMLAddress(SCENE_UPDATE_DOWNLOAD_COMPLETE), "qrc:/qml/scene/UpdateDownloadComplete.qml");
    EXPECT_FALSE(controller.isDeeplinkRun());

    // 100 outside EU and US has no page and restores nothing; in EU it resets the choices first
    // (no unfinished download here, so they stay reset).
    inRegion("KR");
    // The earlier lookups have filled the list, and the check here is that this one adds nothing.
    log.names.clear();
    EXPECT_TRUE(controller.getQMLAddress(SCENE_SUBREGION_ONLINE_VEHICLE_SELECT_INFO).isEmpty());
    EXPECT_TRUE(log.names.empty());
    inRegion("EU");
    EXPECT_EQ(controller.getQMLAddress(SCENE_SUBREGION_ONLINE_VEHICLE_SELECT_INFO),
              "qrc:/qml/scene/SelectedSubRegionOnlineVehicleinfo_new.qml");
    EXPECT_EQ(log.names, (std::vector<std::string>{"lastMode", "lastModeAll"}));
    EXPECT_FALSE(controller.getOnlineMapLastMode());
}

TEST_F(SceneControllerCoreTest, BeforeSceneViewModeReturnsPageThenId)
{
    inRegion("KR");
    showFrom(SCENE_VEHICLE_SELECT, SCENE_UPDATE_SD_CARD_FORMAT_INFO);
    SignalLog log(controller);
    // The argument has to be the scene on show. The vehicle list is only the one to return to, so
    // this call is ignored without a signal.
    controller.sendBeforeSceneViewMode(SCENE_VEHICLE_SELECT);
    EXPECT_TRUE(log.names.empty());
    EXPECT_EQ(controller.getSceneID(), SCENE_UPDATE_SD_CARD_FORMAT_INFO);

    controller.sendBeforeSceneViewMode(SCENE_UPDATE_SD_CARD_FORMAT_INFO);
    EXPECT_EQ(controller.getSceneID(), SCENE_VEHICLE_SELECT);
    // Going back does not record the scene that was left, so the current scene and the one to
    // return to are now the same, and no "before" signal is in the list.
    EXPECT_EQ(controller.getBeforeSceneID(), SCENE_VEHICLE_SELECT);
    EXPECT_EQ(controller.getSceneQmlAddress(), "qrc:/qml/scene/VehicleInfoList_new.qml");
    // Rule 2 runs with the lookup, before the page and id are assigned; the page comes first, so a
    // receiver of the id's change finds it in place.
    EXPECT_EQ(log.names,
              (std::vector<std::string>{"subRegionName", "subRegionNumber", "downloadSW", "page", "sceneId"}));
}

TEST_F(SceneControllerCoreTest, GotoBack)
{
    inRegion("CA");
    // The outcome depends on the pair of scenes. Coming from the system update scene, the vehicle
    // list gets the page of the selected vehicle, while the scene id stays that of the list.
    showFrom(SCENE_SYSTEM_UPDATE_INFO, SCENE_VEHICLE_SELECT);
    SignalLog log(controller);
    controller.sendGotoBack(SCENE_VEHICLE_SELECT);
    EXPECT_EQ(controller.getSceneQmlAddress(), "qrc:/qml/scene/SelectedVehicleinfo.qml");
    EXPECT_EQ(controller.getGotoBack(), SCENE_VEHICLE_SELECT);
    EXPECT_EQ(controller.getSceneID(), SCENE_VEHICLE_SELECT);
    EXPECT_EQ(controller.getBeforeSceneID(), SCENE_SYSTEM_UPDATE_INFO);
    // The id signal is sent although the id has not changed.
    EXPECT_EQ(log.names, (std::vector<std::string>{"page", "gotoBack", "sceneId"}));

    showFrom(SCENE_DEALER_MODE, SCENE_VEHICLE_SELECT);
    // For a pair with no rule of its own, the page is emptied and both the back value and the
    // scene id become 0.
    controller.sendGotoBack(SCENE_VEHICLE_SELECT);
    EXPECT_TRUE(controller.getSceneQmlAddress().isEmpty());
    EXPECT_EQ(controller.getGotoBack(), 0);
    EXPECT_EQ(controller.getSceneID(), 0);

    showFrom(SCENE_LOGIN, SCENE_UPDATE_SD_CARD_FORMAT_INFO);
    log.names.clear();
    // From the SD card format scene the page and the back value are cleared as well, but the id is
    // kept and no id signal is sent.
    controller.sendGotoBack(SCENE_UPDATE_SD_CARD_FORMAT_INFO);
    EXPECT_TRUE(controller.getSceneQmlAddress().isEmpty());
    EXPECT_EQ(controller.getGotoBack(), 0);
    EXPECT_EQ(controller.getSceneID(), SCENE_UPDATE_SD_CARD_FORMAT_INFO);
    EXPECT_EQ(log.names, (std::vector<std::string>{"page", "gotoBack"}));
}

TEST_F(SceneControllerCoreTest, ThreeDepthRegions)
{
    // Regions are passed as numbers: 0, 1 and 3 qualify. The value -1, which is no region, is
    // answered with false like the others.
    EXPECT_TRUE(SceneController::getInstance()->is3depthProcessRegion(0));
    EXPECT_TRUE(SceneController::getInstance()->is3depthProcessRegion(1));
    EXPECT_TRUE(SceneController::getInstance()->is3depthProcessRegion(3));
    for (int region : {2, 4, 14, -1})
        EXPECT_FALSE(SceneController::getInstance()->is3depthProcessRegion(region));
}

// A recording listener; the registry keeps them, so they live as long as the program.
struct Listener : IHSceneListener {
    // Mask and event are packed into one number, so a single comparison covers both: mask 36 with
    // event 7 gives 36007.
    void onSceneState(int mask, int event) override { calls->emplace_back(this, mask * 1000 + event); }
    // Has to point to a vector before the first event arrives, since onSceneState does not check
    // it.
    std::vector<std::pair<Listener*, int>>* calls = nullptr;
};

TEST_F(SceneControllerCoreTest, ListenersByAddressWithReplacedMasks)
{
    // Elements of one array have rising addresses, so the first is known to lie below the second.
    // Separate variables would give no such order, and the expected order of delivery could not be
    // written down.
    static Listener listeners[4];
    // Static like the listeners that write to it, so the two end together.
    static std::vector<std::pair<Listener*, int>> calls;
    for (Listener& listener : listeners)
        listener.calls = &calls;
    Listener& first = listeners[0];
    Listener& second = listeners[1];
    Listener& unsubscribed = listeners[2];
    Listener& unregistered = listeners[3];
    // Registered from the highest address down: delivery still goes by address.
    controller.setEventListener(&unsubscribed);
    controller.setEventListener(&second);
    controller.setEventListener(&first);
    // A null registration, and the null subscription below, have to be ignored.
    controller.setEventListener(nullptr);
    controller.subscribeEvent(LOGINM, &second);
    controller.subscribeEvent(VEHICLEM, &first);
    // Subscribed but never registered, the counterpart of the listener that is registered without
    // a mask. Neither may receive anything.
    controller.subscribeEvent(VEHICLEM, &unregistered);
    controller.subscribeEvent(LOGINM, nullptr);

    // Through the controller's own listener face, as a screen raises it.
    IHSceneListener& asListener = controller;
    asListener.onSceneState(LOGINM | VEHICLEM, 7);
    using Calls = std::vector<std::pair<Listener*, int>>;
    // LOGINM is 4 and VEHICLEM is 32, so the raised mask is 36. Each listener matches one of the
    // two bits and still receives the whole mask, not just its own part.
    EXPECT_EQ(calls, (Calls{{&first, 36007}, {&second, 36007}}));
    calls.clear();
    // 64 and 0 share no bit with 4 or 32, so nobody is called.
    controller.onSceneState(SCENEMAX, 1);
    controller.onSceneState(SCENENONE, 1);
    EXPECT_TRUE(calls.empty());

    // A second subscription replaces the first mask; a second registration keeps it.
    controller.subscribeEvent(UPDATEM, &second);
    controller.setEventListener(&second);
    controller.onSceneState(LOGINM, 1);
    controller.onSceneState(UPDATEM, 2);
    // The LOGINM event is lost because the second mask took the place of the first. The UPDATEM
    // event, 16, arrives as 16002, and arrives once, so registering again has not doubled the
    // delivery.
    EXPECT_EQ(calls, (Calls{{&second, 16002}}));

    // selectBrand applies the brand and its theme before the sign-in manager hears of it.
    calls.clear();
    // Subscribed again because the mask is UPDATEM at this point and selectBrand raises its event
    // with LOGINM. The first listener waits for VEHICLEM only and stays silent.
    controller.subscribeEvent(LOGINM, &second);
    SignalLog log(controller);
    controller.selectBrand(2);
    EXPECT_EQ(controller.getBrandNumber(), 2);
    EXPECT_EQ(controller.getSettingBrandType(), 2);
    EXPECT_EQ(controller.getBrandColor(), "#002C5F");
    EXPECT_EQ(calls, (Calls{{&second, 4000 + LoginConstants::SelectBrand}}));
    EXPECT_EQ(log.names, (std::vector<std::string>{"settingBrand", "brand", "fontStyle", "fontInfo", "boldFontInfo",
                                                   "brandColor"}));
    // The listeners remain registered; an empty mask keeps the events of later tests from reaching
    // them.
    for (Listener& listener : listeners)
        controller.subscribeEvent(0, &listener);
}

TEST_F(SceneControllerCoreTest, SettingsSaveSetsTheBrandOutsideKorea)
{
    // Starts from brand 0, so that a brand taken over by the save can be told from the one already
    // there.
    controller.selectBrand(0);
    SignalLog log(controller);
    controller.sendSettingsSave(0, 1);
    EXPECT_EQ(controller.getBrandNumber(), 0);
    EXPECT_EQ(controller.getSettingBrandType(), 0);
    // For region 0 the brand number stays 0, yet the fonts are those of the brand passed in: this
    // file belongs to brand 1. The save applies the theme in any case and holds back only the
    // brand itself.
    EXPECT_EQ(controller.getFontInfo(), "qrc:/Resource/fonts/TevSignatureRegular.ttf");
    EXPECT_EQ(log.names, (std::vector<std::string>{"fontStyle", "fontInfo", "boldFontInfo", "brandColor"}));
    log.names.clear();
    controller.sendSettingsSave(3, 1);
    EXPECT_EQ(controller.getBrandNumber(), 1);
    EXPECT_EQ(controller.getSettingBrandType(), 1);
    // Here the theme is announced before the brand, the reverse of selectBrand. A receiver of the
    // font signals still reads the old brand at that moment.
    EXPECT_EQ(log.names, (std::vector<std::string>{"fontStyle", "fontInfo", "boldFontInfo", "brandColor",
                                                   "settingBrand", "brand"}));
}

// The settings page's Save in one call: the choices applied, then back to the scene the settings
// were opened from, with the region's notice after a region change or else the brand's notice.
TEST_F(SceneControllerCoreTest, SaveSettingsAppliesTheChoicesAndShowsTheNoticeDue)
{
    struct Case {
        const char* name;
        int region;
        bool regionNotice;
        bool brandNotice;
        int shown;
    };
    // The region notice needs both its flag and a changed region: the first row has the flag but
    // stays in US, so the brand notice is shown. When both are due, as in the third row, the
    // region's wins. With none due, the scene that opened the settings is shown.
    const Case cases[] = {
        {"same region, brand notice", REGION_US, true, true, SCENE_SETTINGS_BRAND_CHANGE_INFO},
        {"same region, no notice", REGION_US, true, false, SCENE_VEHICLE_SELECT},
        {"other region, region notice", REGION_EU, true, true, SCENE_SETTINGS_REGION_CHANGE_INFO},
        {"other region, brand notice", REGION_EU, false, true, SCENE_SETTINGS_BRAND_CHANGE_INFO},
        {"other region, no notice", REGION_EU, false, false, SCENE_VEHICLE_SELECT},
    };
    UpdateSceneController& updates = *UpdateSceneController::getInstance();
    std::vector<QString> languages;
    // Takes the part of the application engine, which sets the language back on the controller.
    // Without it the controller would still hold en_US at the second save, and de_DE would be sent
    // again.
    const QMetaObject::Connection engine =
        QObject::connect(&controller, &SceneController::languageChanged, [this, &languages](QString language) {
            languages.push_back(language);
            controller.setCurrentLanguage(language);
        });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The controller still carries the region, language, brand and scenes of the previous
        // case, so each case begins by setting them all.
        inRegion("US");
        controller.sendCurrentLanguage("en_US");
        controller.selectBrand(0);
        showFrom(SCENE_LOGIN, SCENE_VEHICLE_SELECT);
        controller.sendCurrentViewMode(SCENE_SETTINGS);
        controller.setRegionInfoShow(c.regionNotice);
        controller.setBrandInfoShow(c.brandNotice);
        // This flag and the next are set to the opposite of what the save should leave, so the
        // checks cannot pass on old values.
        controller.setSettingDefaultRegion(true);
        updates.setTempFileDeleteCheck(false);
        // Setting en_US above may have added an entry, and only what the save sends counts.
        languages.clear();

        int licenceAnswers = 0;
        const QMetaObject::Connection licence =
            QObject::connect(&controller, &SceneController::naviSoftwareLicenseCheckChanged,
                             [&licenceAnswers] { ++licenceAnswers; });
        controller.saveSettings("de_DE", c.region, 2, true, true);
        // The counter exists for this case only, and the second save below must not add to it.
        QObject::disconnect(licence);
        EXPECT_EQ(languages, std::vector<QString>{"de_DE"});
        EXPECT_EQ(controller.getBrandNumber(), 2);
        EXPECT_FALSE(controller.getSettingDefaultRegion());
        EXPECT_TRUE(updates.getTempFileDeleteCheck());
        // Another region's licence is asked again (no installed terms here): its answer is cleared.
        EXPECT_EQ(licenceAnswers, c.region == REGION_US ? 0 : 1);
        EXPECT_EQ(controller.getSceneID(), c.shown);
        // With a notice on show, the vehicle list has to be the scene to return to, so that
        // closing the notice leads there and not back into the settings.
        if (c.shown != SCENE_VEHICLE_SELECT) {
            EXPECT_EQ(controller.getBeforeSceneID(), SCENE_VEHICLE_SELECT);
        }

        // The language already on is not sent again.
        languages.clear();
        controller.saveSettings("de_DE", REGION_US, 2, false, false);
        EXPECT_TRUE(languages.empty());
        EXPECT_FALSE(updates.getTempFileDeleteCheck());
    }
    // The slot writes to a local vector, so it has to go before the test ends.
    QObject::disconnect(engine);
    controller.sendCurrentLanguage("en_US");
    // The two notice flags stay set in the shared controller and are cleared for later tests.
    controller.setRegionInfoShow(false);
    controller.setBrandInfoShow(false);
}

TEST_F(SceneControllerCoreTest, LanguageMirroringAndFonts)
{
    // Brand 1 has fonts of its own for Arabic, so the change of language can be seen in the font
    // file.
    controller.selectBrand(1);
    // The application engine sets the language when it has loaded the translation.
    QMetaObject::Connection engine =
        QObject::connect(&controller, &SceneController::languageChanged,
                         [this](QString language) { controller.setCurrentLanguage(language); });
    SignalLog log(controller);
    controller.sendCurrentLanguage("ar_ME");
    EXPECT_TRUE(controller.getLayoutMirroringEnabled());
    EXPECT_EQ(controller.getFontInfo(), "qrc:/Resource/fonts/NotoSans-Regular.ttf");
    // The engine's slot was connected before the log, and Qt calls slots in the order of
    // connection. The font signals come after "language", so they are sent once the new language
    // is set, and the theme is chosen by it.
    EXPECT_EQ(log.names, (std::vector<std::string>{"mirroring", "language", "fontStyle", "fontInfo", "boldFontInfo",
                                                   "brandColor"}));
    // The language is compared exactly: other letter case or a trailing blank is enough to turn
    // mirroring off and bring back the brand's usual font.
    for (const char* other : {"AR_ME", "ar_ME ", "en_US"}) {
        controller.sendCurrentLanguage(other);
        EXPECT_FALSE(controller.getLayoutMirroringEnabled()) << other;
        EXPECT_EQ(controller.getFontInfo(), "qrc:/Resource/fonts/TevSignatureRegular.ttf");
    }
    // The slot holds this test object, which is destroyed after the test while the controller
    // lives on.
    QObject::disconnect(engine);
}

TEST(BrandThemeTest, Table)
{
    // Joins the regular and the bold file, so one comparison covers the pair.
    const auto fonts = [](const BrandTheme& theme) { return theme.fontInfo + "|" + theme.boldFontInfo; };
    const QString lumeris = "qrc:/Resource/fonts/LumerisSansTextGlobal-Regular.otf|"
                            "qrc:/Resource/fonts/LumerisSansTextGlobal-Medium.otf";
    // Brand 2 has separate files for Korean and Japanese and one general pair for everything else.
    EXPECT_EQ(fonts(brandtheme::themeOf(2, "ko_KR")), "qrc:/Resource/fonts/CorvaneSansHeadKROTFRegular.otf|"
                                                      "qrc:/Resource/fonts/CorvaneSansHeadKROTFMedium.otf");
    EXPECT_EQ(fonts(brandtheme::themeOf(2, "ja_JP")),
              "qrc:/Resource/fonts/New_PX2.1-Regular_JPN.ttf|qrc:/Resource/fonts/New_PX2.1-Medium_JPN.ttf");
    // The first two are near misses of ko_KR. They get the general pair, so neither letter case
    // nor a suffix is tolerated.
    for (const char* other : {"ko_kr", "ko_KR.UTF-8", "en_US", ""})
        EXPECT_EQ(fonts(brandtheme::themeOf(2, other)),
                  "qrc:/Resource/fonts/CorvaneSansHead-Regular.otf|qrc:/Resource/fonts/CorvaneSansHead-Medium.otf");
    EXPECT_EQ(brandtheme::themeOf(2, "en_US").brandColor, "#002C5F");
    EXPECT_EQ(brandtheme::themeOf(2, "en_US").fontStyle, (QStringList{"Regular", "Medium"}));

    // Brand 1 makes an exception for Arabic only; Korean, checked below, gets its usual files. The
    // second style is called Bold here and Medium for brand 2, matching the font files.
    const BrandTheme arabic = brandtheme::themeOf(1, "ar_ME");
    EXPECT_EQ(fonts(arabic), "qrc:/Resource/fonts/NotoSans-Regular.ttf|qrc:/Resource/fonts/NotoSans-Bold.ttf");
    EXPECT_EQ(arabic.fontStyle, (QStringList{"Regular", "Bold"}));
    EXPECT_EQ(arabic.brandColor, "#05141F");
    EXPECT_EQ(fonts(brandtheme::themeOf(1, "ko_KR")),
              "qrc:/Resource/fonts/TevSignatureRegular.ttf|qrc:/Resource/fonts/TevSignatureBold.ttf");

    for (const char* language : {"ko_KR", "ar_ME", "en_US"}) {
        EXPECT_EQ(fonts(brandtheme::themeOf(0, language)), lumeris);
        EXPECT_EQ(brandtheme::themeOf(0, language).brandColor, "#A36B4F");
        // Numbers that name no brand borrow the fonts of brand 0 but have a colour of their own,
        // so an unknown brand cannot be told by its fonts.
        for (int none : {3, -1, 7}) {
            EXPECT_EQ(fonts(brandtheme::themeOf(none, language)), lumeris);
            EXPECT_EQ(brandtheme::themeOf(none, language).brandColor, "#4B535D");
        }
    }
    EXPECT_EQ(fonts(brandtheme::startTheme()), lumeris);
    // Before a brand is chosen there are fonts but no colour, so a reader of the colour has to
    // cope with an empty string.
    EXPECT_TRUE(brandtheme::startTheme().brandColor.isEmpty());
}

TEST_F(SceneControllerCoreTest, AutoDownloadIsForcedCompleteOnce)
{
    // Nothing is reset first, so the test counts on no earlier one having forced the completion on
    // the shared controller.
    SignalLog log(controller);
    controller.sendAutoDownloadForceComplete();
    controller.sendAutoDownloadForceComplete();
    EXPECT_EQ(log.names, (std::vector<std::string>{"forceComplete"}));
}

// The controller's names are those the lower libraries log with.
TEST(SceneControllerNamesTest, Tables)
{
    // Only single filter values have names. A combination such as 36, which is 4 and 32 together,
    // comes back as its digits, and so does a negative number.
    EXPECT_EQ(SceneController::getSceneState(4), "LOGINM");
    EXPECT_EQ(SceneController::getSceneState(0), "SCENENONE");
    EXPECT_EQ(SceneController::getSceneState(64), "SCENEMAX");
    EXPECT_EQ(SceneController::getSceneState(3), "3");
    EXPECT_EQ(SceneController::getSceneState(36), "36");
    EXPECT_EQ(SceneController::getSceneState(-4), "-4");

    // The names are checked letter by letter, odd spellings included, because they are what the
    // log shows; correcting one changes the log's text. A value outside the table gives an empty
    // string, not its digits as the filter names do.
    EXPECT_EQ(SceneController::getDownloadState(29), "ArchvieStateCRCError");
    EXPECT_EQ(SceneController::getDownloadState(0), "UpdateStateIdle");
    EXPECT_EQ(SceneController::getDownloadState(67), "UpdateStateDownloadRequest");
    EXPECT_EQ(SceneController::getDownloadState(69), "");
    EXPECT_EQ(SceneController::getDownloadState(-1), "");

    EXPECT_EQ(SceneController::getUpdateAction(40), "UMA_COPY");
    EXPECT_EQ(SceneController::getUpdateAction(49), "UMA_CANCEL");
    // Names exist from 40 to 49, so these are the neighbours on either side.
    EXPECT_EQ(SceneController::getUpdateAction(39), "");
    EXPECT_EQ(SceneController::getUpdateAction(50), "");
    // The smallest int, written as a sum because 2147483648 does not fit an int. A lookup that
    // subtracted 40 before checking the range would overflow on it.
    EXPECT_EQ(SceneController::getUpdateAction(-2147483647 - 1), "");

    EXPECT_EQ(SceneController::getVehicleMSubState(17000), "VMSS_NotificationUpdatePreparation");
    EXPECT_EQ(SceneController::getVehicleMSubState(VMSS_NotificationUpdatePreparation + VMA_OK),
              "VMSS_NotificationUpdatePreparation");
    // Values near or between the named ones give nothing: 1700 is not taken for 17000, while 2000
    // itself has a name.
    EXPECT_EQ(SceneController::getVehicleMSubState(1700), "");
    EXPECT_EQ(SceneController::getVehicleMSubState(150), "");
    EXPECT_EQ(SceneController::getVehicleMSubState(2000), "VMSS_CheckVehicleRegisteration");
    int named = 0;
    for (int value = 0; value <= 20000; ++value)
        if (!SceneController::getVehicleMSubState(value).empty()) ++named;
    // An exact count over the whole range, so a name given to a stray value fails even where no
    // single check looks for it. It equals the number of keys that the QML enumeration has below.
    EXPECT_EQ(named, 21);

    EXPECT_EQ(SceneController::getHLiveUpdateState(0), "OK");
    EXPECT_EQ(SceneController::getHLiveUpdateState(5), "Host_Resoultion_Failure");
    EXPECT_EQ(SceneController::getHLiveUpdateState(7), "Operation_TimedOut");
    // The first number past the last name, 7, and then a negative one: both give an empty string.
    EXPECT_EQ(SceneController::getHLiveUpdateState(8), "");
    EXPECT_EQ(SceneController::getHLiveUpdateState(-1), "");

    EXPECT_EQ(SceneController::getChkCopyProcessState(9), "CopyFinish");
    EXPECT_EQ(SceneController::getChkCopyProcessState(10), "");

    // The controller's functions have to agree with the libraries' own for values outside the
    // tables too. ASSERT stops at the first difference; EXPECT could print thousands of lines.
    for (int value = -5; value < 20000; ++value) {
        ASSERT_EQ(SceneController::getDownloadState(value), updateStateName(value));
        ASSERT_EQ(SceneController::getUpdateAction(value), updateActionName(value));
        ASSERT_EQ(SceneController::getVehicleMSubState(value), getVehicleMSubState(value));
        ASSERT_EQ(SceneController::getChkCopyProcessState(value), std::string(copyProcessStateName(value)));
        ASSERT_EQ(SceneController::getSceneNameStr(value), sceneIdName(value));
    }
    EXPECT_EQ(SceneController::getSceneNameStr(50625), "SCENE_LOGIN_SYSTEM_ERROR_QUIT");
    // An id without a name comes back as its digits.
    EXPECT_EQ(SceneController::getInstance()->getSceneNameQStr(100), "100");
}

} // namespace

namespace {

// The enumerations QML sees carry exactly the names and values the managers use.
TEST(QmlSceneControllerTest, Enumerations)
{
    const QMetaObject& meta = QmlSceneController::staticMetaObject;
    // An unknown name gives index -1 and with it an invalid enumeration without keys, so a renamed
    // enumeration fails on its count instead of crashing.
    const auto enumeration = [&meta](const char* name) { return meta.enumerator(meta.indexOfEnumerator(name)); };
    EXPECT_EQ(enumeration("eSceneFilter").keyCount(), 8);
    EXPECT_EQ(enumeration("eSceneFilter").keyToValue("VEHICLEM"), VEHICLEM);
    // keyToValue answers -1 for a key that does not exist, so this checks that CANCEL is not
    // offered to QML.
    EXPECT_EQ(enumeration("eSceneFilter").keyToValue("CANCEL"), -1);
    EXPECT_EQ(enumeration("eVehicleMSubState").keyCount(), 21);
    EXPECT_EQ(enumeration("eVehicleMSubState").keyToValue("VMSS_NotificationUpdatePreparation"), 17000);
    EXPECT_EQ(enumeration("eVehicleMAction").keyCount(), 16);
    EXPECT_EQ(enumeration("eVehicleMAction").keyToValue("VMA_SopDelaerDownload_OK"), VMA_SopDelaerDownload_OK);
    EXPECT_EQ(enumeration("eUpdateMAction").keyCount(), 10);
    EXPECT_EQ(enumeration("eUpdateMAction").keyToValue("UMA_CANCEL"), UMA_CANCEL);
    EXPECT_EQ(enumeration("eRemovableStatus").keyToValue("RemovableStorageChanged"), RemovableStorageChanged);
    EXPECT_EQ(enumeration("eDealerMode").keyToValue("DM_Batch"), DM_Batch);
    // Ties each key that QML sees to the name logged for the same value, so renaming one without
    // the other fails here.
    for (int i = 0; i < enumeration("eUpdateMAction").keyCount(); ++i)
        EXPECT_EQ(updateActionName(enumeration("eUpdateMAction").value(i)), enumeration("eUpdateMAction").key(i));
    for (int i = 0; i < enumeration("eVehicleMSubState").keyCount(); ++i)
        EXPECT_EQ(getVehicleMSubState(enumeration("eVehicleMSubState").value(i)),
                  enumeration("eVehicleMSubState").key(i));

    const QMetaObject& login = LoginConstants::staticMetaObject;
    // Fixed numbers, so reordering either enumeration fails even though its names are unchanged.
    EXPECT_EQ(login.enumerator(login.indexOfEnumerator("eLoginButtonType")).keyToValue("Logout"), 8);
    EXPECT_EQ(login.enumerator(login.indexOfEnumerator("eLoginType")).keyToValue("InDealerSop"), 5);

    // The controller registered the type when it was made.
    SceneController::getInstance();
    // Registering again after the controller has done so must still return a valid type id and not
    // the negative one of a failure.
    EXPECT_GE(QmlSceneController::registerOnQML(), 0);
}

} // namespace
