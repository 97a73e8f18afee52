// A guide: a picture with its explanation, or the explanation alone when the picture is missing.
import QtQuick 2.15
import "Palette.js" as Palette

Rectangle {
    id: panel
    property string title
    property string text
    property url image
    radius: 8
    color: Palette.surface
    border.color: Palette.border
    implicitHeight: column.implicitHeight + 32

    Column {
        id: column
        x: 16; y: 16
        width: parent.width - 32
        spacing: 8
        Image {
            id: picture
            width: parent.width
            height: status === Image.Ready ? Math.min(160, implicitHeight) : 0
            fillMode: Image.PreserveAspectFit
            source: panel.image
            visible: status === Image.Ready
        }
        AppText {
            width: parent.width
            visible: text !== ""
            role: "body"
            strong: true
            text: panel.title
        }
        AppText {
            width: parent.width
            wrapMode: Text.WordWrap
            maximumLineCount: 4
            color: Palette.textMuted
            text: panel.text
        }
    }
}
