// The format question: the popup table's title, message and buttons, and what the format erases
// (the chosen drive, by its name and size) and makes (the file system the vehicle reads).
import QtQuick 2.15
import "../components"

ScenePopup {
    id: popup
    // Read once: the drive was chosen on the page below, its row is the selected one.
    readonly property var drive: SceneController.getStorageFolderCards()[SceneController.getSelectedDiskIndex()] || {}
    readonly property string fileSystem: SceneController.getPlatformFormat()

    AppText {
        objectName: "formatTarget"
        width: parent.width
        visible: popup.drive.name !== undefined
        wrapMode: Text.WordWrap
        maximumLineCount: 3
        strong: true
        text: idString.LID_PC_20700_04.arg(popup.drive.name).arg("\u200E" + popup.drive.total).arg(popup.fileSystem)
    }
}
