/*
 * Decides how the screens move from scene to scene, without showing or storing anything itself.
 * The functions work only from their arguments, and the caller applies what they return.
 * viewChangeOf covers the step forward and backTargetOf the step back, while the functions around
 * isRunQuestion settle what happens when the run wants a new page and a question is still open.
 * Page paths come partly from scenepages and partly from literals here, so a renamed page has to
 * be changed in both places.
 */
#include "app/SceneNavigation.h"

#include "app/ScenePages.h"
#include "domain/SceneIds.h"

namespace {

// The folder in the page path decides, so moving a page into or out of popup changes what opening
// the settings records. The default context is enough because the variants of a scene share their
// folder. A scene without a page gives an empty path and counts as no popup.
bool isPopup(int sceneId)
{
    return scenepages::pageOf(sceneId, PageContext{}).page.contains(QStringLiteral("/popup/"));
}

} // namespace

namespace scenenavigation {

// The switch sets what the shown scene asks for, and the test after it looks at the scene being
// left. Opening the settings over SCENE_LOGIN_SYSTEM_ERROR (18), whose page lies in the popup
// folder, gives record false, so the scene noted earlier stays the one to return to.
ViewChange viewChangeOf(int sceneId, int current)
{
    ViewChange change;
    switch (sceneId) {
    case SCENE_LOGIN: change.extra = ViewChange::EndDeeplinkRun; break;
    case SCENE_VEHICLE_SELECT:
    case SCENE_UPDATE_SD_CARD_INFO:
    case SCENE_UPDATE_SD_CARD_FORMAT_INFO:
    case SCENE_UPDATE_SAVE_PATH: change.extra = ViewChange::ClearStartDownload; break;
    case SCENE_SETTINGS:
        // Settings return to the screen they were opened from: the scene on show, or the screen
        // under it when that scene is a popup (a closed popup stays the scene on show).
        change.record = !isPopup(current);
        break;
    case SCENE_SETTINGS_LICENSE:
    case SCENE_TEMPFILE_DELETE:
    case SCENE_TEMPFILE_DELETE_INFO:
    case SCENE_SETTING_HARDDISK_MAP_SAVEFOLDER_ERROR:
    case SCENE_SETTING_HARDDISK_MAP_SAVEPATH_ERROR:
    case SCENE_SETTING_HARDDISK_FREESIZE_ERROR:
    case SCENE_SETTING_FOLDER_SAVE_PATH_ERROR:
    case SCENE_SETTING_FOLDER_PATH_LENGTH_ERROR: change.record = false; break;
    case SCENE_SETTINGS_TERMS:
        change.record = false;
        change.extra = ViewChange::LoadSettingDocs;
        break;
    case SCENE_CLOSE_PROGRAM:
        if (current == SCENE_SETTINGS)
            change.record = false;
        else
            change.extra = ViewChange::LogClose;
        break;
    default: break;
    }
    // Must follow the switch, since it overrides record for every case but leaves extra alone: the
    // login scene shown over the loading popup gives record false and still EndDeeplinkRun.
    if (current == SCENE_SETTINGS || current == SCENE_LOADING) change.record = false;
    return change;
}

// waitsForAnswer and leavesRunQuestion both build on this list, so a scene added here starts to
// hold back the run's pages and no longer counts as leaving the question.
bool isRunQuestion(int sceneId)
{
    return sceneId == SCENE_UPDATE_STOP_CHECK || sceneId == SCENE_PORTABLE_DEVICE_COPY_CANCEL ||
           sceneId == SCENE_CLOSE_PROGRAM;
}

bool leavesRunQuestion(int sceneId)
{
    return !isRunQuestion(sceneId) && sceneId != SCENE_SETTINGS && sceneId != SCENE_LOADING;
}

bool waitsForAnswer(int sceneId, int question)
{
    // With no question open the answer is false before the list is read. A listed scene such as
    // SCENE_UPDATE_ERROR is also true in leavesRunQuestion, so the two answers have to be weighed
    // together.
    if (!isRunQuestion(question)) return false;
    switch (sceneId) {
    case SCENE_UPDATE_DOWNLOAD:
    case SCENE_PORTABLE_DEVICE_COPY:
    case SCENE_UPDATE_DOWNLOAD_COMPLETE:
    case SCENE_NO_IDLLING:
    case SCENE_UPDATE_NETWORK_ERROR:
    case SCENE_UPDATE_ERROR:
    case SCENE_DOWNLOAD_INFO:
    case SCENE_DOWNLOAD_FILE_SIZE_ERROR:
    case SCENE_DECOMPRESSION_ERROR3:
    case SCENE_DECOMPRESSION_ERROR4:
    case SCENE_PORTABLE_DEVICE_COPY_ERROR:
    case SCENE_PORTABLE_DEVICE_FORMAT_ERROR:
    case SCENE_PORTABLE_DEVICE_LACK_OF_SPACE_INFO:
    case SCENE_PORTABLE_DEVICE_COPY_FILESIZE_ERROR:
    case SCENE_PORTABLE_DEVICE_COPY_CRC_ERROR:
    case SCENE_PORTABLE_DEVICE_COPY_REMOVE_ERROR: return true;
    default: return false;
    }
}

// Page and target are chosen separately, and the page need not be the target's own:
// SCENE_UPDATE_DOWNLOAD gives the SystemUpdateInfo popup with target SCENE_VEHICLE_SELECT. The
// page can be empty, in which case the target is SCENE_HOME.
BackTarget backTargetOf(int current, int before, int region)
{
    const QString home = QStringLiteral("qrc:/qml/VtlHome.qml");
    switch (current) {
    case SCENE_HOME:
    case SCENE_LOGIN:
    case SCENE_CLOSE_PROGRAM:
    case SCENE_HIDDEN_MENU: return {home, SCENE_HOME, false};
    case SCENE_VEHICLE_SELECT:
        // The same list leads back differently by how it was reached: from SCENE_LOGIN the target
        // is SCENE_HOME, from SCENE_VEHICLE_SELECT_INFO it is SCENE_LOGIN, both with the
        // vehicle-list page.
        switch (before) {
        case SCENE_LOGIN: return {scenepages::vehicleListPage(region), SCENE_HOME, true};
        case SCENE_VEHICLE_SELECT_INFO:
        case SCENE_SUBREGION_ONLINE_VEHICLE_SELECT_INFO:
            return {scenepages::vehicleListPage(region), SCENE_LOGIN, true};
        case SCENE_UPDATE_DOWNLOAD_COMPLETE: return {scenepages::selectedVehiclePage(region), SCENE_HOME, true};
        case SCENE_SYSTEM_UPDATE_INFO: return {scenepages::selectedVehiclePage(region), SCENE_VEHICLE_SELECT, true};
        default: return {QString(), SCENE_HOME, true};
        }
    case SCENE_VEHICLE_SELECT_INFO: return {scenepages::vehicleListPage(region), SCENE_LOGIN, true};
    case SCENE_UPDATE_SD_CARD_INFO:
    case SCENE_UPDATE_SAVE_PATH:
    case SCENE_UPDATE_PAUSE: return {scenepages::selectedVehiclePage(region), SCENE_VEHICLE_SELECT, true};
    case SCENE_UPDATE_DOWNLOAD:
    case SCENE_UPDATE_DOWNLOAD_COMPLETE:
        return {QStringLiteral("qrc:/qml/popup/SystemUpdateInfo.qml"), SCENE_VEHICLE_SELECT, true};
    case SCENE_SETTINGS: return {QStringLiteral("qrc:/qml/scene/Settings.qml"), SCENE_HOME, false};
    case SCENE_UPDATE_STOP_CHECK: return {scenepages::selectedVehiclePage(region), SCENE_VEHICLE_SELECT_INFO, false};
    case SCENE_REGISTRATION: return {QStringLiteral("qrc:/qml/scene/Login.qml"), SCENE_LOGIN, false};
    // The target is the current scene itself, so only the page changes. Going back from
    // SCENE_SDCARD_INSERT_CONFIRM leads to this scene, and back again leads to the completion
    // page; the USB pair works the same way.
    case SCENE_SDCARD_AFTER_INSERT_CONFIRM:
        return {scenepages::completionPage(region), SCENE_SDCARD_AFTER_INSERT_CONFIRM, true};
    case SCENE_SDCARD_INSERT_CONFIRM:
        return {QStringLiteral("qrc:/qml/popup/SDCardAfterInsertConfirm.qml"), SCENE_SDCARD_AFTER_INSERT_CONFIRM, true};
    case SCENE_USB_AFTER_INSERT_CONFIRM:
        return {scenepages::completionPage(region), SCENE_USB_AFTER_INSERT_CONFIRM, true};
    case SCENE_USB_INSERT_CONFIRM:
        return {QStringLiteral("qrc:/qml/popup/USBAfterInsertConfirm.qml"), SCENE_USB_AFTER_INSERT_CONFIRM, true};
    case SCENE_UPDATE_DOWNLOAD_ABORT_INFO:
        return {QStringLiteral("qrc:/qml/scene/UpdateDownloadCancel.qml"), SCENE_UPDATE_STOP_CHECK, true};
    case SCENE_AUTOTEST_LOGIN: return {QStringLiteral("qrc:/qml/scene/AutoTestLogin.qml"), SCENE_HOME, false};
    case SCENE_AUTO_DOWNLOAD_LOGIN: return {QStringLiteral("qrc:/qml/scene/AutoDownloadLogin.qml"), SCENE_HOME, false};
    case SCENE_AUTO_DOWNLOAD: return {QStringLiteral("qrc:/qml/scene/AutoDownload.qml"), SCENE_HOME, false};
    case SCENE_SUBREGION_ONLINE_VEHICLE_SELECT_INFO:
        if (before == SCENE_VEHICLE_SELECT_INFO) return {scenepages::vehicleListPage(region), SCENE_LOGIN, true};
        return {QString(), SCENE_HOME, true};
    default: return {QString(), SCENE_HOME, false};
    }
}

} // namespace scenenavigation
