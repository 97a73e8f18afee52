// One place the update can go: the computer's download folder or a removable drive, with its
// name and sizes as the drive list gives them. Checked by click, Enter or Space.
import QtQuick 2.15
import "Palette.js" as Palette

FocusScope {
    id: card
    property string label
    property string detail
    property bool removable: true
    property bool checked: false
    signal activated()

    implicitHeight: 64
    activeFocusOnTab: true
    Accessible.role: Accessible.RadioButton
    Accessible.name: label
    Keys.onSpacePressed: activated()
    Keys.onReturnPressed: activated()
    Keys.onEnterPressed: activated()

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: card.checked ? Palette.tint(SceneController.nBrandColor) : Palette.surface
        border.width: card.checked || card.activeFocus ? 2 : 1
        border.color: card.checked || card.activeFocus ? Palette.brand(SceneController.nBrandColor) : Palette.border
    }
    // A drive: a stick with its plug; the computer: a screen on its stand.
    Item {
        id: icon
        anchors.left: parent.left
        anchors.leftMargin: 16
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
        anchors.left: icon.right
        anchors.leftMargin: 16
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        AppText {
            width: parent.width
            strong: card.checked
            text: card.label
        }
        AppText {
            width: parent.width
            visible: text !== ""
            role: "caption"
            color: Palette.textMuted
            text: card.detail
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: { card.forceActiveFocus(); card.activated() }
    }
}
