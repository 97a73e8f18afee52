// A folder on this computer: its path typed in the field, or picked with the system's folder
// dialog, which puts the picked folder in the field. The path reads left to right in every locale.
import QtQuick 2.15
import QtQuick.Controls 2.15
import Qt.labs.platform 1.1 as Platform
import "Palette.js" as Palette

FocusScope {
    id: picker
    property alias text: field.text
    property alias field: field
    readonly property alias dialog: dialog
    // Enter in the field.
    signal accepted()

    implicitHeight: 44

    // The path of a folder the dialog gives as a URL.
    function pathOf(url) {
        return decodeURIComponent(url.toString().replace(/^file:\/\//, ""))
    }
    function choose() {
        var path = field.text.trim()
        if (path !== "") dialog.currentFolder = "file://" + encodeURI(path)
        dialog.open()
    }

    Row {
        anchors.fill: parent
        spacing: 8
        TextField {
            id: field
            width: parent.width - chooseButton.width - parent.spacing
            height: parent.height
            focus: true
            font: Fonts.body
            color: Palette.text
            selectByMouse: true
            LayoutMirroring.enabled: false
            onAccepted: picker.accepted()
        }
        AppButton {
            id: chooseButton
            objectName: "chooseFolderButton"
            role: "secondary"
            height: parent.height
            text: idString.LID_PC_20500_05
            onClicked: picker.choose()
        }
    }
    Platform.FolderDialog {
        id: dialog
        objectName: "folderDialog"
        title: idString.LID_PC_20500_04
        onAccepted: {
            field.text = picker.pathOf(folder)
            field.forceActiveFocus()
        }
    }
}
