// The server's notices, one at a time, each for a few seconds, with a button to the notice's page
// when the controller's link rule would open it; hidden when there are none.
import QtQuick 2.15
import "Palette.js" as Palette

Rectangle {
    id: bar
    property var notices: SceneController.notices
    property int shown: 0
    // [title, publication date, notice URL, notice-list URL]
    readonly property var notice: notices.length > 0 ? notices[Math.min(shown, notices.length - 1)] : []
    visible: notices.length > 0
    implicitHeight: visible ? 40 : 0
    color: Palette.tint(SceneController.nBrandColor)

    Connections {
        target: SceneController
        function onNoticesChanged() { bar.notices = SceneController.notices; bar.shown = 0 }
    }
    Timer {
        interval: 6000
        repeat: true
        // A notice stays while the user is at its button.
        running: bar.visible && bar.notices.length > 1 && !details.activeFocus && !details.hovered
        onTriggered: bar.shown = (bar.shown + 1) % bar.notices.length
    }
    AppText {
        objectName: "noticeText"
        anchors.left: parent.left
        anchors.leftMargin: 24
        anchors.right: details.visible ? details.left : parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        role: "caption"
        text: bar.notice.length > 0 ? bar.notice[0] : ""
    }
    AppButton {
        id: details
        objectName: "noticeDetails"
        role: "text"
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        height: 32
        topPadding: 2
        bottomPadding: 2
        visible: bar.notice.length > 2 && SceneController.isWebLink(bar.notice[2])
        text: idString.LID_PC_10509_07
        onClicked: SceneController.sendOpenUrlRequest(bar.notice[2])
    }
}
