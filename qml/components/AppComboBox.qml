// A choice from a list in the theme's text: the box's text and the list's rows align to the
// leading edge, mirrored with the layout. Enter opens and closes the list. The list opens at the
// current row, shows at most ten rows inside the window (the rest scroll) and goes to the first row
// that starts with a letter typed.
import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Window 2.15
import "Palette.js" as Palette

ComboBox {
    id: box
    readonly property int rowHeight: 40
    // With the list open, Enter takes the highlighted row.
    Keys.onReturnPressed: {
        if (!popup.visible) {
            popup.open()
            return
        }
        if (highlightedIndex >= 0) currentIndex = highlightedIndex
        popup.close()
    }
    contentItem: AppText {
        leftPadding: 12
        rightPadding: 12
        verticalAlignment: Text.AlignVCenter
        text: box.displayText
        color: box.enabled ? Palette.text : Palette.textMuted
    }
    delegate: ItemDelegate {
        objectName: "choiceRow" + index
        width: ListView.view ? ListView.view.width : box.width
        height: box.rowHeight
        highlighted: box.highlightedIndex === index
        contentItem: AppText {
            text: modelData
            strong: index === box.currentIndex
            verticalAlignment: Text.AlignVCenter
        }
        // The current row tinted, the row under the pointer or the keys shaded.
        background: Rectangle {
            color: highlighted ? Palette.background
                 : index === box.currentIndex ? Palette.tint(SceneController.nBrandColor) : "transparent"
        }
    }
    popup: Popup {
        objectName: "choicePopup"
        y: box.height
        width: box.width
        // Kept inside the window: below the box, else above it.
        topMargin: 8
        bottomMargin: 8
        padding: 1
        height: Math.min(contentItem.implicitHeight + topPadding + bottomPadding, 10 * box.rowHeight + 2,
                         box.Window.height - topMargin - bottomMargin)
        onOpened: rows.positionViewAtIndex(Math.max(0, box.currentIndex), ListView.Center)
        contentItem: ListView {
            id: rows
            objectName: "choiceList"
            // The popup lies outside the page's items: it mirrors with the box itself.
            LayoutMirroring.enabled: box.mirrored
            LayoutMirroring.childrenInherit: true
            clip: true
            implicitHeight: contentHeight
            model: box.popup.visible ? box.delegateModel : null
            currentIndex: box.highlightedIndex
            highlightMoveDuration: 0
            ScrollBar.vertical: ScrollBar { policy: rows.contentHeight > rows.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded }
        }
        background: Rectangle {
            color: Palette.surface
            border.color: Palette.border
            radius: 6
        }
    }
}
