// Scene-controller operations of the scene ids, their pages and the screen navigation.
#include "app/scenecontroller/SceneController.h"

#include "app/OnlineChoices.h"
#include "app/SceneNavigation.h"
#include "app/ScenePages.h"
#include "catalogue/INFFileData.h"
#include "core/ini/inihelper.h"
#include "core/log/Log.h"
#include "core/thread/GuiThread.h"
#include "domain/SceneIds.h"
#include "managers/setting/SettingManager.h"
#include "platform/HPlatformInterface.h"

#include <utility>

namespace {

// Regions in which opening the vehicle selection also resets the choice of the sub-region's
// software download.
bool onlineMapRegion(int region)
{
    return region == REGION_EU || region == REGION_US;
}

} // namespace

std::string SceneController::getSceneNameStr(int sceneID)
{
    return sceneIdName(sceneID);
}

QString SceneController::getSceneNameQStr(int ID) const
{
    return QString::fromStdString(sceneIdName(ID));
}

// More than a lookup: besides returning the page of a scene it sets off that page's rule, which
// resets choices. Asking for an address therefore changes the screens' state.
QString SceneController::getQMLAddress(int sceneID)
{
    debugModeRequest();
    PageContext context;
    context.region = static_cast<int>(getRegionType());
    context.supportOnlineMap = isSupportOnlineMap();
    context.onlineNaviEnable = getOnlineNaviEnable();
    context.subRegionNumberEmpty = getSelectSubRegionNumber().isEmpty();
    const ScenePage page = scenepages::pageOf(sceneID, context);
    // The page is returned to the caller while the state changes go through the GUI thread. The
    // flag is copied into the closure, which so does not depend on the local page object.
    runOnGuiThread(*this, [this, sceneID, restores = page.restoresOnlineChoices] { applyPageRule(sceneID, restores); });
    return page.page;
}

// Resets what a page must not inherit from an earlier visit. The restoring step comes last because
// it can set downloadSW and the sub-region number again from the saved choices; run earlier, it
// would be overwritten by the resets.
void SceneController::applyPageRule(int sceneID, bool restoresOnlineChoices)
{
    switch (sceneID) {
    case SCENE_HOME: announce(&ScreenState::accountEMail, QString(), &SceneController::accountEMailChanged); break;
    case SCENE_VEHICLE_SELECT:
        announce(&ScreenState::selectSubRegionName, QString(), &SceneController::selectSubRegionNameChanged);
        announce(&ScreenState::selectSubRegionNumber, QString(), &SceneController::selectSubRegionNumberChanged);
        announce(&ScreenState::downloadSW, true, &SceneController::downloadSWChanged);
        if (isSupportOnlineMap() && onlineMapRegion(static_cast<int>(getRegionType()))) {
            announce(&ScreenState::selectDownloadSWSubRegion, true, &SceneController::selectDownloadSWSubRegionChanged);
        }
        break;
    case SCENE_UPDATE_DOWNLOAD_COMPLETE:
        // A deeplink run that carries an e-mail address goes on after the download; one without it
        // ends here.
        if (getDeeplinkEmail().isEmpty()) setDeeplinkRun(false);
        break;
    default: break;
    }
    if (restoresOnlineChoices) setOnlineSwDownloadCheckButton();
}

void SceneController::sendCurrentViewMode(int sceneId)
{
    runOnGuiThread(*this, [this, sceneId] { showScene(sceneId); });
}

// Shows a scene, or holds it back while a question about the running update is open. Callers come
// through sendCurrentViewMode or are on the GUI thread already, as this method does not switch
// threads itself.
void SceneController::showScene(int sceneID)
{
    // Kept because mSceneID is overwritten further down, while the scene being left is still
    // needed for the view change and the record of the previous scene.
    const int current = mSceneID;
    if (scenenavigation::waitsForAnswer(sceneID, mOpenRunQuestion)) {
        __brdebug(LOG_INFO, "sendCurrentViewMode", "[SCENEID] => sceneid [ %s ] waits for the answer to [ %s ]",
                  getSceneNameStr(sceneID).c_str(), getSceneNameStr(mOpenRunQuestion).c_str());
        // There is one slot only: a second scene that arrives before the answer replaces the
        // first, and just the latest is shown afterwards.
        mHeldScene = sceneID;
        return;
    }
    __brdebug(LOG_INFO, "sendCurrentViewMode", "[SCENEID] => sceneid [ %s ], before_sceneID [ %s ]",
              getSceneNameStr(sceneID).c_str(), getSceneNameStr(current).c_str());
    const QString page = getQMLAddress(sceneID);
    const ViewChange change = scenenavigation::viewChangeOf(sceneID, current);
    switch (change.extra) {
    case ViewChange::EndDeeplinkRun:
        if (mAccount.deeplinkRun) setDeeplinkRun(false);
        break;
    case ViewChange::ClearStartDownload: mStartDownloadPending = false; break;
    case ViewChange::LoadSettingDocs: sendSettingDocReadeRequest(); break;
    case ViewChange::LogClose:
        __brdebug(LOG_INFO, "sendCurrentViewMode",
                  "[SCENEID][CLOSE] SCENE_CLOSE_PROGRAM => before_sceneID Settings [ %s ]",
                  getSceneNameStr(current).c_str());
        break;
    case ViewChange::None: break;
    }
    // Not each change is recorded. Without a record the previous scene stays what it was, and
    // going back leads there instead of to the scene just left.
    if (change.record) {
        announce(&ScreenState::beforeSceneID, current, &SceneController::beforeSceneIdChanged);
    }
    announce(&ScreenState::sceneQmlAddress, page, &SceneController::sceneQmlAddressChanged);
    mSceneID = sceneID;
    emit sceneIdChanged();
    __brdebug(LOG_INFO, "sendCurrentViewMode", "[SCENEID] => getSceneQmlAddress [ %s ],setBeforeSceneID[ %s ]",
              page.toUtf8().constData(), getSceneNameStr(getBeforeSceneID()).c_str());
    // Done last, because leaving a question can show the held scene by calling showScene again. By
    // then mSceneID must already name the new scene, or the nested call would work with the wrong
    // predecessor.
    if (scenenavigation::isRunQuestion(sceneID))
        mOpenRunQuestion = sceneID;
    else if (scenenavigation::leavesRunQuestion(sceneID))
        leaveRunQuestion(sceneID);
}

// Closes the open question and shows the scene that waited for it, if there is one. The given
// scene is the one that answered the question.
void SceneController::leaveRunQuestion(int sceneID)
{
    // Zero stands for no open question, and likewise for an empty slot in mHeldScene.
    if (mOpenRunQuestion == 0) return;
    // Cleared before the held scene is shown, since showScene checks this field and could hold the
    // same scene back once more.
    mOpenRunQuestion = 0;
    // Takes the scene out of the slot in the same step, so it is shown once at most and is also
    // gone when the update was stopped.
    const int held = std::exchange(mHeldScene, 0);
    if (held == 0) return;
    if (sceneID == SCENE_UPDATE_DOWNLOAD_ABORT_INFO) {
        __brdebug(LOG_INFO, "sendCurrentViewMode", "[SCENEID] => the update was stopped: [ %s ] is not shown",
                  getSceneNameStr(held).c_str());
        return;
    }
    showScene(held);
}

void SceneController::sendBeforeSceneViewMode(int sceneID)
{
    runOnGuiThread(*this, [this, sceneID] {
        const int before = getBeforeSceneID();
        __brdebug(LOG_INFO, "sendBeforeSceneViewMode", "[SCENEID] => sceneid [ %s ], before_sceneID [ %s ]",
                  getSceneNameStr(sceneID).c_str(), getSceneNameStr(before).c_str());
        // The asked scene already is the recorded previous one, so there is nowhere to go back to
        // and nothing changes.
        if (sceneID == before) {
            __brdebug(LOG_INFO, "sendBeforeSceneViewMode", "[SCENEID] => (sceneid = beforee_sceneID)");
            return;
        }
        // The page before the id, as a show does: the root page loads the page it finds on the id's
        // change, and would otherwise keep the page being left.
        const QString page = getQMLAddress(before);
        announce(&ScreenState::sceneQmlAddress, page, &SceneController::sceneQmlAddressChanged);
        // The recorded previous scene is left as it is, so going back does not add a step of its
        // own.
        mSceneID = before;
        emit sceneIdChanged();
        __brdebug(LOG_INFO, "sendBeforeSceneViewMode", "[SCENEID] => getSceneID [ %s ]",
                  getSceneNameStr(mSceneID).c_str());
        // Back from the question is its answer "go on".
        if (sceneID == mOpenRunQuestion) leaveRunQuestion(before);
    });
}

// Page and target both come from scenenavigation::backTargetOf. As getQMLAddress is not called for
// them, the resets in applyPageRule do not run on this way back.
void SceneController::sendGotoBack(int currentScendID)
{
    runOnGuiThread(*this, [this, currentScendID] {
        __brdebug(LOG_INFO, "sendGotoBack", "[SYSTEM][BACK][SCENEID] %s", getSceneNameStr(currentScendID).c_str());
        const BackTarget back =
            scenenavigation::backTargetOf(currentScendID, getBeforeSceneID(), static_cast<int>(getRegionType()));
        announce(&ScreenState::sceneQmlAddress, back.page, &SceneController::sceneQmlAddressChanged);
        announce(&ScreenState::gotoBack, back.target, &SceneController::gotoBackChanged);
        // When the target does not set the scene, only the page address and gotoBack are
        // announced, and mSceneID with an open question stays as it is.
        if (back.setsScene) {
            mSceneID = back.target;
            emit sceneIdChanged();
            if (scenenavigation::leavesRunQuestion(back.target)) leaveRunQuestion(back.target);
        }
    });
}

// Only writes a log line; to change the scene, use sendCurrentViewMode.
void SceneController::sendSceneID(int sceneID)
{
    __brdebug(LOG_INFO, "sendSceneID", "[SYSTEM][SCENEID][SEND] [%s]", getSceneNameStr(sceneID).c_str());
}

// Logs the state as a scene name and stores nothing.
void SceneController::setSceneState(int state)
{
    __brdebug(LOG_INFO, "setSceneState", "[SCENEID] scene [%s]", getSceneNameStr(state).c_str());
}

bool SceneController::is3depthProcessRegion(int region) const
{
    return scenepages::takesNewPages(region);
}

void SceneController::setNotificationUpdatePreparation()
{
    setUpdatePreparation(0);
}

void SceneController::sendSettingDocReadeRequest()
{
    // Without a setting manager the request is dropped silently.
    if (SettingManager* settings = mSettingManager) {
        settings->sendPlatformLicenseDoc();
        settings->sendPlatformTermsDoc();
    }
}

// The request to close goes out first, so that a held scene is shown only after the popup was told
// to go. The closing scene is passed as the answer, and as it is not the abort scene, the held one
// is shown and not dropped.
void SceneController::closePopup()
{
    runOnGuiThread(*this, [this] {
        emit closingPopupRequested();
        // The closing question is a popup: closed, it is answered (and stays the scene on show).
        if (mOpenRunQuestion == SCENE_CLOSE_PROGRAM && mSceneID == SCENE_CLOSE_PROGRAM)
            leaveRunQuestion(SCENE_CLOSE_PROGRAM);
    });
}

void SceneController::clickBack()
{
    runOnGuiThread(*this, [this] { emit backClicked(); });
}

// Restores the online choices of an unfinished update from the version file in the vehicle's
// folder. It is reached through applyPageRule for pages that ask for it.
void SceneController::setOnlineSwDownloadCheckButton()
{
    runOnGuiThread(*this, [this] {
        std::string storageFolder;
        INFFileData descriptor;
        if (HPlatformInterface* platform = mFacade) {
            platform->getVtlINI(inihelper::KEY_STORAGE_FOLDER, storageFolder, inihelper::SECTION_COMMON);
            // Any result but 1 puts the descriptor back to its empty state, so that nothing a
            // failed call may have written to it reaches the path below.
            if (platform->getINFFileDataList(0, descriptor) != 1) descriptor = INFFileData();
        }
        const std::string path = descriptor.vehicleFolder(storageFolder).verFile();
        const OnlineChoices choices = onlinechoices::read(path, static_cast<int>(getRegionType()));

        // Both marks are cleared before the choices are looked at, so each early return below
        // leaves them false and not at the values of an earlier visit.
        announce(&ScreenState::onlineMapLastMode, false, &SceneController::onlineMapLastModeChanged);
        announce(&ScreenState::onlineMapLastModeSelectedAll, false,
                 &SceneController::onlineMapLastModeSelectedAllChanged);
        // With nothing unfinished the current download choice and sub-region stay untouched.
        if (!choices.unfinished) return;
        announce(&ScreenState::downloadSW, choices.downloadSW, &SceneController::downloadSWChanged);
        // An unfinished update without a last mode restores the software choice only; the
        // sub-region number and the mark for all regions need the last mode as well.
        if (!choices.lastMode) return;
        announce(&ScreenState::onlineMapLastMode, true, &SceneController::onlineMapLastModeChanged);
        announce(&ScreenState::selectSubRegionNumber, choices.subRegionNumber,
                 &SceneController::selectSubRegionNumberChanged);
        if (choices.selectedAll) {
            announce(&ScreenState::onlineMapLastModeSelectedAll, true,
                     &SceneController::onlineMapLastModeSelectedAllChanged);
        }
    });
}
