// A popup over the page: a dimmed backdrop, a card with a title, a message, the popup's own
// controls and up to three buttons (accept, reject, other). Escape is the reject button, or the
// accept button when that only closes the popup. Enter is the accept button, or the reject button
// on a question whose accept button erases data (`rejectIsDefault`).
import QtQuick 2.15
import "Palette.js" as Palette

FocusScope {
    id: popup
    property int sceneId: 0
    property string title
    property string message
    property string acceptText
    property string rejectText
    property string otherText
    property bool escapeAccepts: rejectText === ""
    property bool isError: false
    property bool rejectIsDefault: false
    readonly property Item defaultButton: rejectIsDefault && reject.visible ? reject : accept.visible ? accept : null
    property Item initialFocus: defaultButton ? defaultButton : popup
    readonly property alias acceptButton: accept
    default property alias content: body.data
    signal accepted()
    signal rejected()
    signal other()

    anchors.fill: parent
    Keys.onEscapePressed: {
        if (reject.visible) rejected()
        else if (escapeAccepts && accept.visible) accepted()
    }
    Keys.onReturnPressed: if (defaultButton && defaultButton.enabled) defaultButton.clicked()
    Keys.onEnterPressed: if (defaultButton && defaultButton.enabled) defaultButton.clicked()
    // A popup made hidden (shown later) leaves the focus where it is.
    Component.onCompleted: if (visible) initialFocus.forceActiveFocus()

    Rectangle {
        anchors.fill: parent
        color: Palette.backdrop
        // The page below takes no clicks while the popup is up.
        MouseArea { anchors.fill: parent; hoverEnabled: true; acceptedButtons: Qt.AllButtons }
    }
    Rectangle {
        id: card
        anchors.centerIn: parent
        width: Math.min(parent.width - 64, 560)
        height: Math.min(parent.height - 64, content.implicitHeight + 48)
        radius: 10
        color: Palette.surface
        Rectangle {
            width: parent.width; height: 4; radius: 2
            color: popup.isError ? Palette.error : Palette.brand(SceneController.nBrandColor)
        }
        Column {
            id: content
            x: 24; y: 24
            width: parent.width - 48
            spacing: 16
            // A long title goes on to a second line rather than being cut.
            AppText {
                objectName: "popupTitle"
                width: parent.width
                role: "subtitle"
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                text: popup.title
                color: popup.isError ? Palette.error : Palette.text
            }
            AppText {
                objectName: "popupMessage"
                width: parent.width
                visible: text !== ""
                wrapMode: Text.WordWrap
                maximumLineCount: 6
                text: popup.message
            }
            Item {
                id: body
                width: parent.width
                implicitHeight: childrenRect.height
                height: implicitHeight
                visible: children.length > 0
            }
            Row {
                anchors.right: parent.right
                spacing: 12
                AppButton {
                    objectName: "popupOther"
                    role: "text"
                    text: popup.otherText
                    visible: text !== ""
                    onClicked: popup.other()
                }
                AppButton {
                    id: reject
                    objectName: "popupReject"
                    role: "secondary"
                    text: popup.rejectText
                    visible: text !== ""
                    onClicked: popup.rejected()
                }
                AppButton {
                    id: accept
                    objectName: "popupAccept"
                    text: popup.acceptText
                    visible: text !== ""
                    onClicked: popup.accepted()
                }
            }
        }
    }
}
