// The download folder on this computer: the update is downloaded and unpacked there, typed or
// picked with the system's folder dialog. Download checks the folder and opens the download page.
import QtQuick 2.15
import QmlSceneController 1.0
import LocaleFormat 1.0
import "../components"
import "../components/FolderCheck.js" as FolderCheck
import "../components/Palette.js" as Palette

PageFrame {
    id: page
    step: 2
    title: idString.LID_PC_20500_01
    message: idString.LID_PC_20500_02
    primaryText: idString.LID_PC_20500_03
    secondaryText: idString.LID_PC_10000_13
    primaryEnabled: folder.text.trim() !== ""

    function download() {
        var path = folder.text.trim()
        SceneController.nTempStorageFolder = path
        if (!FolderCheck.downloadFolderPasses(SceneController.sendSaveFolderCheck(path, false))) return
        if (path !== SceneController.nStorageFolder) SceneController.sendSaveDownloadFolder("file://" + path)
        SceneController.sendSystemInfoUrl()
        SceneController.sendSelectSavePathInfo(SceneController.nStorageFolder)
        UpdateSceneController.setLastMode()
        SceneController.setSelectedSubRegionCode("", true)
        SceneController.setStartDownloadScene()
        SceneController.sendCurrentViewMode(SceneIds.SCENE_UPDATE_DOWNLOAD)
    }
    onPrimaryClicked: download()
    onSecondaryClicked: SceneController.sendGotoBack(sceneId)

    Column {
        width: Math.min(parent.width, 720)
        anchors.left: parent.left
        spacing: 8
        AppText { width: parent.width; role: "caption"; color: Palette.textMuted; text: idString.LID_PC_20500_04 }
        FolderPicker {
            id: folder
            width: parent.width
            field.objectName: "folderField"
            text: SceneController.nStorageFolder
            onAccepted: if (page.primaryEnabled) page.download()
        }
        AppText {
            width: parent.width
            role: "caption"
            color: Palette.textMuted
            text: LocaleFormat.labelled(idString.LID_PC_20401_05,
                                        "\u200E" + LocaleFormat.size(Number(SceneController.getRemainStorageSize()),
                                                                      LocaleFormat.DecimalGB,
                                                                      SceneController.nCurrentLanguage),
                                        SceneController.nCurrentLanguage)
        }
    }
}
