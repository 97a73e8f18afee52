// A popup of the popup table: the title, message and buttons of the scene it was shown for.
// Button actions: "close", "quit", "login:<button>", "vehicle:<event>", "update:<action>",
// "scene:<id>", "format", "license", "saveFolderModify", "openStorageFolder", "finish" (close the
// window), "tempDelete" (delete the downloaded folders).
import QtQuick 2.15
import LoginConstants 1.0
import QmlSceneController 1.0
import "Palette.js" as Palette
import "RetryMark.js" as RetryMark
import "RunControl.js" as RunControl
import "SceneTexts.js" as SceneTexts

PopupFrame {
    id: popup
    property string pageUrl
    // The popup's texts and buttons: its scene's entry of the table, or another one of it.
    property var entry: SceneTexts.entry(sceneId)
    // A run's failure popup with Try again says when the failure it shows was last tried again
    // (read once: the mark is set before the popup is made).
    readonly property string retriedAt: entry !== null && SceneTexts.offersRetry(entry) ? RetryMark.at : ""

    function text(id) {
        return id ? idString[id] : ""
    }
    function run(action) {
        var parts = action.split(":")
        var value = parts.length > 1 ? parseInt(parts[1]) : 0
        switch (parts[0]) {
        case "quit":
            SceneController.sendFinishComplete(true)
            break
        case "login":
            SceneController.closePopup()
            SceneController.onSceneState(QmlSceneController.LOGINM, value)
            break
        case "vehicle":
            SceneController.closePopup()
            SceneController.onSceneState(QmlSceneController.VEHICLEM, value)
            break
        case "update":
            if (SceneTexts.isRetry(action)) RetryMark.mark()
            else RetryMark.clear()
            SceneController.closePopup()
            UpdateSceneController.onUpdatePageSceneState(sceneId, value)
            break
        case "scene":
            // The popup gives way to the scene it leads to, so nothing brings it back.
            SceneController.closePopup()
            SceneController.sendCurrentViewMode(value)
            break
        case "format":
            RetryMark.clear()
            SceneController.closePopup()
            SceneController.onSceneState(QmlSceneController.UPDATEM, QmlSceneController.UpdateStateFormatCheck)
            break
        case "license":
            // The licence notice answers the licence alone: the terms of use and the consignment
            // keep the answers the user gave them.
            SceneController.sendTermsAgree(true, SceneController.nTermsAgreeCheck, SceneController.nConsignmentAgreeCheck)
            SceneController.closePopup()
            SceneController.onSceneState(QmlSceneController.VEHICLEM, QmlSceneController.VMSS_NotificationLicense)
            break
        case "saveFolderModify":
            SceneController.sendSaveFolderModify(SceneController.nTempStorageFolder)
            SceneController.closePopup()
            break
        case "finish":
            SceneController.closePopup()
            // Close stops a run as Stop does, so the window's closing question does not come again.
            if (RunControl.running(UpdateSceneController.nUpdateStatus))
                RunControl.stop(SceneController.getSelectedDiskIndex() > 0)
            SceneController.sendFinishComplete()
            break
        case "tempDelete":
            // The question goes before the deletion's own popup takes its place.
            SceneController.closePopup()
            SceneController.nTempFileDeletingStatus = 0
            SceneController.sendTempFileDelete()
            SceneController.sendCurrentViewMode(SceneIds.SCENE_TEMPFILE_DELETE_INFO)
            break
        case "openStorageFolder":
            SceneController.sendDownloadFolderOpen(SceneController.nStorageFolder, true)
            SceneController.closePopup()
            break
        default:
            SceneController.closePopup()
        }
    }

    isError: entry ? entry.error : true
    // A question whose yes erases data or ends a running update takes Enter as no.
    rejectIsDefault: entry !== null && entry.safeDefault === true
    // Escape never starts an action: it takes a lone button only when that just goes on.
    escapeAccepts: rejectText === "" && (entry === null || actions.indexOf(entry.onAccept.split(":")[0]) < 0)
    readonly property var actions: ["quit", "finish", "license", "format", "tempDelete", "saveFolderModify",
                                    "openStorageFolder"]
    title: entry ? text(entry.title) : ""
    message: entry ? text(entry.message) : ""
    acceptText: entry ? text(entry.accept) : idString.LID_PC_10000_09
    rejectText: entry && entry.reject ? text(entry.reject) : ""
    onAccepted: run(entry ? entry.onAccept : "close")
    onRejected: run(entry && entry.onReject ? entry.onReject : "close")

    AppText {
        objectName: "popupRetried"
        width: parent.width
        visible: text !== ""
        wrapMode: Text.WordWrap
        maximumLineCount: 2
        color: Palette.textMuted
        text: popup.retriedAt !== "" ? idString.LID_PC_30002_08.arg("\u200E" + popup.retriedAt + "\u200E") : ""
    }
}
