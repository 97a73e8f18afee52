// How to use an SD card, before the update goes on: to the format question for a drive, or to
// the download for the computer's folder.
import QtQuick 2.15
import QtQuick.Controls 2.15
import FontFamilies 1.0
import "../components"

PopupFrame {
    id: popup
    property string pageUrl
    isError: false
    title: idString.LID_PC_20800_01
    acceptText: idString.LID_PC_10000_14
    rejectText: idString.LID_PC_10000_10
    readonly property var folderErrors: ({ 1: 55, 2: 54, 3: 56, 4: 200, 5: 201 })

    function goOn() {
        SceneController.sendAllowSDCardInfo(hide.checked)
        SceneController.sendSaveAllowSDCardInfo()
        if (SceneController.getSelectedDiskIndex() > 0) {
            SceneController.sendCurrentViewMode(5)
        } else if ([0, 1, 3].indexOf(SceneController.nRegionType) < 0) {
            SceneController.sendCurrentViewMode(6)
        } else {
            var code = SceneController.sendSaveFolderCheck(SceneController.nStorageFolder, false)
            if (code !== 0) {
                SceneController.sendCurrentViewMode(folderErrors[code])
                return
            }
            SceneController.sendSystemInfoUrl()
            SceneController.sendSelectSavePathInfo(SceneController.nStorageFolder)
            UpdateSceneController.setLastMode()
            SceneController.setStartDownloadScene()
            SceneController.sendCurrentViewMode(7)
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
            font.family: FontFamilies.family(SceneController.nFontInfo)
            font.pixelSize: 15
        }
    }
}
