// A page: the header, one title with at most three lines of explanation, the page's own controls,
// and the footer with the secondary action before the primary one at the trailing edge. Enter is
// the primary action; Escape is the page's way back or out and never starts an action.
import QtQuick 2.15
import QtQuick.Controls 2.15
import "Palette.js" as Palette

FocusScope {
    id: frame
    // The scene the root page loaded this page for.
    property int sceneId: 0
    // The page's document, as the root page loaded it.
    property string pageUrl
    property int step: 0
    property string title
    property string message
    property string primaryText
    property string secondaryText
    property bool primaryEnabled: true
    property bool busy: false
    // Counts the times the root page brought this page to the top of its stack. What a page reads
    // once from the controllers is read again when it changes, so a page shown again shows the
    // current state.
    property int shownCount: 0
    // What Escape takes: "secondary" (the secondary action is the way back: Back, Cancel, Change
    // vehicle, a Stop that asks first), "primary" (a question whose primary answer changes
    // nothing) or "none" (both actions do something of their own).
    property string escapeTakes: "secondary"
    // What gets the focus when the page opens; the primary button by default.
    property Item initialFocus: primary
    readonly property alias primaryButton: primary
    readonly property alias secondaryButton: secondary
    default property alias content: body.data
    signal primaryClicked()
    signal secondaryClicked()

    Keys.onReturnPressed: if (primary.visible && primaryEnabled) primaryClicked()
    Keys.onEnterPressed: if (primary.visible && primaryEnabled) primaryClicked()
    Keys.onEscapePressed: {
        if (escapeTakes === "secondary" && secondary.visible) secondaryClicked()
        else if (escapeTakes === "primary" && primary.visible && primaryEnabled) primaryClicked()
    }
    Component.onCompleted: (initialFocus ? initialFocus : frame).forceActiveFocus()
    StackView.onActivating: ++shownCount

    Rectangle {
        anchors.fill: parent
        color: Palette.background
    }
    AppHeader {
        id: header
        width: parent.width
        step: frame.step
    }
    Item {
        id: column
        anchors.top: header.bottom
        anchors.bottom: footer.top
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 64, 1100)

        AppText {
            id: titleText
            objectName: "pageTitle"
            y: 32
            width: parent.width
            role: "title"
            text: frame.title
        }
        AppText {
            id: messageText
            objectName: "pageMessage"
            anchors.top: titleText.bottom
            anchors.topMargin: 8
            width: parent.width
            visible: text !== ""
            wrapMode: Text.WordWrap
            maximumLineCount: 3
            color: Palette.textMuted
            text: frame.message
        }
        Item {
            id: body
            anchors.top: messageText.visible ? messageText.bottom : titleText.bottom
            anchors.topMargin: 24
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 16
            width: parent.width
        }
    }
    Rectangle {
        id: footer
        anchors.bottom: parent.bottom
        width: parent.width
        height: 80
        color: Palette.surface
        Rectangle { width: parent.width; height: 1; color: Palette.border }
        LoadingIndicator {
            anchors.left: parent.left
            anchors.leftMargin: 32
            anchors.verticalCenter: parent.verticalCenter
            running: frame.busy
        }
        Row {
            anchors.right: parent.right
            anchors.rightMargin: Math.max(32, (parent.width - 1100) / 2)
            anchors.verticalCenter: parent.verticalCenter
            spacing: 16
            AppButton {
                id: secondary
                objectName: "secondaryButton"
                role: "secondary"
                text: frame.secondaryText
                visible: text !== ""
                onClicked: frame.secondaryClicked()
            }
            AppButton {
                id: primary
                objectName: "primaryButton"
                text: frame.primaryText
                visible: text !== ""
                enabled: frame.primaryEnabled
                onClicked: frame.primaryClicked()
            }
        }
    }
}
