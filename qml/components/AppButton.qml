// A button of the theme: "primary" (filled with the brand colour, one per page), "secondary"
// (outlined) or "text". Reached by Tab, shows its focus, acts on Enter, Return and Space.
import QtQuick 2.15
import QtQuick.Controls 2.15
import "Palette.js" as Palette

Button {
    id: button
    property string role: "primary"
    readonly property color accent: Palette.accent(SceneController.nBrandColor)

    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    implicitHeight: 44
    implicitWidth: Math.max(role === "text" ? 64 : 132, label.implicitWidth + 40)
    Keys.onReturnPressed: if (enabled) clicked()
    Keys.onEnterPressed: if (enabled) clicked()
    Accessible.name: text

    contentItem: AppText {
        id: label
        text: button.text
        strong: true
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: !button.enabled ? Palette.textMuted
             : button.role === "primary" ? "#FFFFFF" : button.accent
    }
    background: Rectangle {
        radius: 6
        color: button.role === "primary"
               ? (button.enabled ? (button.down ? Qt.darker(button.accent, 1.2) : button.accent) : Palette.border)
               : (button.down || button.hovered ? Palette.background : "transparent")
        border.width: button.role === "secondary" ? 1 : 0
        border.color: button.enabled ? button.accent : Palette.border
        Rectangle {
            anchors.fill: parent
            anchors.margins: -4
            radius: 9
            color: "transparent"
            border.width: 2
            border.color: button.accent
            visible: button.activeFocus
        }
    }
}
