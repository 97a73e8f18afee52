// One place the update can go: the computer's download folder or a removable drive, with its
// name, free space and size, file system and (the download folder) its path. Checked by click,
// Enter or Space. The checked card is filled and its round mark set; the focused card has a ring
// inside its edge.
import QtQuick 2.15
import LocaleFormat 1.0
import "Palette.js" as Palette

FocusScope {
    id: card
    property string label
    // Sizes with their units as the drive list gives them, and the file system; empty when unknown.
    property string freeSize
    property string totalSize
    property string fileSystem
    property string path
    property bool removable: true
    property bool checked: false
    signal activated()

    implicitHeight: Math.max(64, texts.implicitHeight + 24)
    activeFocusOnTab: true
    Accessible.role: Accessible.RadioButton
    Accessible.name: label
    Accessible.checked: checked
    Keys.onSpacePressed: activated()
    Keys.onReturnPressed: activated()
    Keys.onEnterPressed: activated()

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: card.checked ? Palette.tint(SceneController.nBrandColor) : Palette.surface
        border.width: card.checked ? 2 : 1
        border.color: card.checked ? Palette.brand(SceneController.nBrandColor) : Palette.border
    }
    Rectangle {
        objectName: "focusRing"
        anchors.fill: parent
        anchors.margins: 4
        radius: 6
        color: "transparent"
        border.width: 2
        border.color: Palette.accent(SceneController.nBrandColor)
        visible: card.activeFocus
    }
    // The round mark: set on the checked card.
    Rectangle {
        id: mark
        objectName: "checkMark"
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        width: 20; height: 20; radius: 10
        color: Palette.surface
        border.width: 2
        border.color: card.checked ? Palette.brand(SceneController.nBrandColor) : Palette.border
        Rectangle {
            anchors.centerIn: parent
            width: 10; height: 10; radius: 5
            visible: card.checked
            color: Palette.brand(SceneController.nBrandColor)
        }
    }
    // A drive: a stick with its plug; the computer: a screen on its stand.
    Item {
        id: icon
        anchors.left: mark.right
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        width: 32; height: 32
        Rectangle {
            visible: card.removable
            x: 4; y: 10; width: 20; height: 12; radius: 2
            color: Palette.brand(SceneController.nBrandColor)
        }
        Rectangle {
            visible: card.removable
            x: 24; y: 13; width: 6; height: 6
            color: Palette.textMuted
        }
        Rectangle {
            visible: !card.removable
            x: 2; y: 4; width: 28; height: 18; radius: 2
            color: "transparent"
            border.width: 3
            border.color: Palette.brand(SceneController.nBrandColor)
        }
        Rectangle {
            visible: !card.removable
            x: 10; y: 25; width: 12; height: 3
            color: Palette.textMuted
        }
    }
    Column {
        id: texts
        anchors.left: icon.right
        anchors.leftMargin: 16
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        AppText {
            objectName: "driveName"
            width: parent.width
            strong: card.checked
            text: card.label
        }
        // "Free space: free / total · file system": each figure in a text of its own, which reads
        // left to right with its unit in every language; the row mirrors, so that a right-to-left
        // reader meets the free space first too.
        Row {
            width: parent.width
            spacing: 6
            visible: card.totalSize !== ""
            AppText {
                objectName: "driveFree"
                role: "caption"
                color: Palette.textMuted
                text: LocaleFormat.labelled(idString.LID_PC_20200_08, "\u200E" + card.freeSize,
                                            SceneController.nCurrentLanguage)
            }
            AppText {
                role: "caption"
                color: Palette.textMuted
                text: "/"
            }
            AppText {
                objectName: "driveTotal"
                role: "caption"
                color: Palette.textMuted
                text: "\u200E" + card.totalSize
            }
            AppText {
                role: "caption"
                color: Palette.textMuted
                visible: card.fileSystem !== ""
                text: "·"
            }
            AppText {
                objectName: "driveFileSystem"
                role: "caption"
                color: Palette.textMuted
                visible: card.fileSystem !== ""
                text: card.fileSystem
            }
        }
        AppText {
            objectName: "drivePath"
            width: parent.width
            visible: text !== ""
            role: "caption"
            color: Palette.textMuted
            text: card.path
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: { card.forceActiveFocus(); card.activated() }
    }
}
