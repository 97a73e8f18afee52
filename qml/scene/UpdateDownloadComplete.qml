// The finished update: where it is, whether the drive may be removed, and the way to its files.
import QtQuick 2.15
import QmlSceneController 1.0
import "../components"
import "../components/Palette.js" as Palette

PageFrame {
    id: page
    step: 4
    // The finished run, read again each time the page is shown.
    readonly property var data: shownCount, UpdateSceneController.getUpdateCompleteData()
    readonly property bool onDrive: data.selectedDiskIndex > 0
    readonly property string vehicle: data.selectedDeviceDeviceName !== undefined ? data.selectedDeviceDeviceName : ""
    // The folder that holds the files: the drive, or the vehicle's folder in the download folder.
    readonly property string filesFolder: String((onDrive ? data.selectedDrivePathInfo : data.selectedVehicleFolder) || "")

    title: idString.LID_PC_40100_01
    message: (onDrive ? idString.LID_PC_40100_02 : idString.LID_PC_40100_03).arg(vehicle)
    primaryText: idString.LID_PC_10000_08
    secondaryText: idString.LID_PC_40100_04
    // Done and Open files both act.
    escapeTakes: "none"

    // Open files found no file browser on this computer: the page says so under the folder.
    property bool noFileBrowser: false

    function openFiles() {
        noFileBrowser = false
        if (SceneController.sendDownloadFolderOpen(filesFolder)) return
        if (SceneController.isNoProgramToOpen()) noFileBrowser = true
        else SceneController.sendCurrentViewMode(SceneIds.SCENE_UPDATE_COMPLETE_SAVE_PATH_ERROR)
    }
    onPrimaryClicked: SceneController.sendFinishComplete()
    onSecondaryClicked: openFiles()

    Column {
        width: Math.min(parent.width, 720)
        anchors.left: parent.left
        spacing: 16
        Rectangle {
            width: parent.width
            height: done.implicitHeight + 32
            radius: 10
            color: "#E8F5EC"
            AppText {
                id: done
                objectName: "completeNote"
                x: 16; y: 16
                width: parent.width - 32
                wrapMode: Text.WordWrap
                maximumLineCount: 3
                color: Palette.success
                text: page.onDrive ? idString.LID_PC_30000_28 : idString.LID_PC_40100_05
            }
        }
        AppText {
            objectName: "completeFolder"
            width: parent.width
            role: "caption"
            color: Palette.textMuted
            text: "\u200E" + page.filesFolder
        }
        AppText {
            objectName: "openFilesNote"
            width: parent.width
            visible: page.noFileBrowser
            wrapMode: Text.WordWrap
            maximumLineCount: 3
            color: Palette.error
            text: idString.LID_PC_40100_06
        }
    }
}
