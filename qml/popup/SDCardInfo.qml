// How to use an SD card, before the update goes on: to the format question for a drive, or to
// the download for the computer's folder.
import QtQuick 2.15
import QtQuick.Controls 2.15
import QmlSceneController 1.0
import "../components"
import "../components/FolderCheck.js" as FolderCheck

PopupFrame {
    id: popup
    property string pageUrl
    isError: false
    title: idString.LID_PC_20800_01
    acceptText: idString.LID_PC_10000_14
    rejectText: idString.LID_PC_10000_10

    function goOn() {
        SceneController.sendAllowSDCardInfo(hide.checked)
        SceneController.sendSaveAllowSDCardInfo()
        if (SceneController.getSelectedDiskIndex() > 0) {
            SceneController.sendCurrentViewMode(SceneIds.SCENE_UPDATE_SD_CARD_FORMAT_INFO)
        } else if ([0, 1, 3].indexOf(SceneController.nRegionType) < 0) {
            SceneController.sendCurrentViewMode(SceneIds.SCENE_UPDATE_SAVE_PATH)
        } else {
            var code = SceneController.sendSaveFolderCheck(SceneController.nStorageFolder, false)
            if (!FolderCheck.downloadFolderPasses(code)) return
            SceneController.sendSystemInfoUrl()
            SceneController.sendSelectSavePathInfo(SceneController.nStorageFolder)
            UpdateSceneController.setLastMode()
            SceneController.setStartDownloadScene()
            SceneController.sendCurrentViewMode(SceneIds.SCENE_UPDATE_DOWNLOAD)
        }
    }
    onAccepted: goOn()
    onRejected: SceneController.closePopup()

    Column {
        width: parent.width
        spacing: 8
        GuidePanel {
            width: parent.width
            text: idString.LID_PC_20800_02
        }
        CheckBox {
            id: hide
            objectName: "sdGuideHide"
            checked: SceneController.getAllowSDCardInfoValue()
            text: idString.LID_PC_20800_03
            font: Fonts.body
        }
    }
}
