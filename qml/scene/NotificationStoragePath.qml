// On the first run: where Vantello keeps downloads on this computer, typed or picked with the
// system's folder dialog. OK keeps the folder shown.
import QtQuick 2.15
import QmlSceneController 1.0
import "../components"
import "../components/FolderCheck.js" as FolderCheck
import "../components/Palette.js" as Palette

PageFrame {
    id: page
    step: 1
    title: idString.LID_PC_10501_03
    message: idString.LID_PC_10501_04
    primaryText: idString.LID_PC_10000_09
    primaryEnabled: folder.text.trim() !== ""

    function accept() {
        var path = folder.text.trim()
        SceneController.nTempStorageFolder = path
        if (!FolderCheck.storageFolderPasses(SceneController.sendSaveFolderCheck("file://" + path, true, true))) return
        SceneController.sendSaveFolder("file://" + path)
        SceneController.sendSaveFolderINI()
        SceneController.onSceneState(QmlSceneController.VEHICLEM,
                                     QmlSceneController.VMSS_NotificationStoragePath + QmlSceneController.VMA_OK)
    }
    onPrimaryClicked: accept()

    Column {
        width: Math.min(parent.width, 720)
        anchors.left: parent.left
        spacing: 8
        AppText { width: parent.width; role: "caption"; color: Palette.textMuted; text: idString.LID_PC_20500_04 }
        FolderPicker {
            id: folder
            width: parent.width
            field.objectName: "storageFolderField"
            text: SceneController.nStoragePath !== "" ? SceneController.nStoragePath : SceneController.nStorageFolder
            onAccepted: if (page.primaryEnabled) page.accept()
        }
    }
}
