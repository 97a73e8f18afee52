// A choice from a list in the theme's text: the box's text and the list's rows align to the
// leading edge, mirrored with the layout. Enter opens and closes the list.
import QtQuick 2.15
import QtQuick.Controls 2.15
import "Palette.js" as Palette

ComboBox {
    id: box
    Keys.onReturnPressed: popup.visible ? popup.close() : popup.open()
    contentItem: AppText {
        leftPadding: 12
        rightPadding: 12
        verticalAlignment: Text.AlignVCenter
        text: box.displayText
        color: box.enabled ? Palette.text : Palette.textMuted
    }
    delegate: ItemDelegate {
        width: box.popup.width
        highlighted: box.highlightedIndex === index
        contentItem: AppText {
            text: modelData
            strong: index === box.currentIndex
        }
    }
}
