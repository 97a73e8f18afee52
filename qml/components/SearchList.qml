// A search field over a list: the field filters, Up and Down move the highlight, Enter picks and
// goes on to the page (its primary action); a sentence says what to do when the list is empty.
import QtQuick 2.15
import QtQuick.Controls 2.15
import "Palette.js" as Palette

FocusScope {
    id: search
    property alias text: field.text
    property string placeholder
    property string emptyText
    property var rows: []
    property alias currentIndex: list.currentIndex
    property alias field: field
    property alias validator: field.validator
    property alias list: list
    property bool searchShown: true
    // Up and Down in the field go to the page (a suggestion list) instead of the list.
    property bool stepsToPage: false
    signal edited(string text)
    signal stepped(int delta)
    signal picked(int index)

    function enter(event) {
        if (list.currentIndex >= 0) picked(list.currentIndex)
        event.accepted = false
    }
    // The highlighted row is in view: when it is set, when the rows change and once the list has
    // its size (a row highlighted before the list is laid out stays out of view otherwise).
    function showCurrent() {
        if (list.currentIndex >= 0 && list.currentIndex < list.count)
            list.positionViewAtIndex(list.currentIndex, ListView.Contain)
    }

    implicitHeight: 320

    TextField {
        id: field
        objectName: "searchField"
        visible: search.searchShown
        width: parent.width
        height: visible ? 44 : 0
        focus: search.searchShown
        font: Fonts.body
        color: Palette.text
        selectByMouse: true
        // The hint while the field is empty: a long one goes onto two smaller lines rather than being
        // cut (a field's own placeholder is one line).
        AppText {
            objectName: "searchHint"
            anchors.fill: parent
            leftPadding: field.leftPadding
            rightPadding: field.rightPadding
            topPadding: 2
            bottomPadding: 2
            visible: field.length === 0 && field.preeditText === ""
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            fontSizeMode: Text.Fit
            minimumPixelSize: 11
            lineHeight: 1.0
            color: Palette.textMuted
            text: search.placeholder
        }
        onTextEdited: search.edited(text)
        onAccepted: if (list.currentIndex >= 0) search.picked(list.currentIndex)
        Keys.onDownPressed: search.stepsToPage ? search.stepped(1) : list.incrementCurrentIndex()
        Keys.onUpPressed: search.stepsToPage ? search.stepped(-1) : list.decrementCurrentIndex()
        background: Rectangle {
            radius: 6
            color: Palette.surface
            border.width: field.activeFocus ? 2 : 1
            border.color: field.activeFocus ? Palette.brand(SceneController.nBrandColor) : Palette.border
        }
    }
    Rectangle {
        anchors.top: field.bottom
        anchors.topMargin: search.searchShown ? 8 : 0
        anchors.bottom: parent.bottom
        width: parent.width
        radius: 6
        color: Palette.surface
        border.width: list.activeFocus ? 2 : 1
        border.color: list.activeFocus ? Palette.brand(SceneController.nBrandColor) : Palette.border

        ListView {
            id: list
            objectName: "searchList"
            anchors.fill: parent
            anchors.margins: 2
            clip: true
            focus: !search.searchShown
            activeFocusOnTab: true
            model: search.rows
            currentIndex: -1
            highlightMoveDuration: 100
            keyNavigationWraps: false
            Keys.onReturnPressed: search.enter(event)
            Keys.onEnterPressed: search.enter(event)
            onCurrentIndexChanged: Qt.callLater(search.showCurrent)
            onCountChanged: Qt.callLater(search.showCurrent)
            onHeightChanged: Qt.callLater(search.showCurrent)
            ScrollBar.vertical: ScrollBar {}
            highlight: Rectangle {
                color: Palette.tint(SceneController.nBrandColor)
                radius: 4
            }
            delegate: Item {
                width: ListView.view.width
                height: 44
                AppText {
                    objectName: "searchRow" + index
                    anchors.left: parent.left
                    anchors.leftMargin: 16
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    strong: index === list.currentIndex
                    text: modelData.name
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: { list.currentIndex = index; search.picked(index) }
                }
            }
        }
        AppText {
            objectName: "searchEmpty"
            anchors.centerIn: parent
            width: parent.width - 48
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            maximumLineCount: 3
            visible: list.count === 0
            color: Palette.textMuted
            text: search.emptyText
        }
    }
}
