// The server's notices, one at a time, each for a few seconds; hidden when there are none.
import QtQuick 2.15
import "Palette.js" as Palette

Rectangle {
    id: bar
    property var notices: SceneController.notices
    property int shown: 0
    visible: notices.length > 0
    implicitHeight: visible ? 36 : 0
    color: Palette.tint(SceneController.nBrandColor)

    Connections {
        target: SceneController
        function onNoticesChanged() { bar.notices = SceneController.notices; bar.shown = 0 }
    }
    Timer {
        interval: 6000
        repeat: true
        running: bar.visible && bar.notices.length > 1
        onTriggered: bar.shown = (bar.shown + 1) % bar.notices.length
    }
    AppText {
        objectName: "noticeText"
        anchors.fill: parent
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        verticalAlignment: Text.AlignVCenter
        role: "caption"
        text: bar.notices.length > 0 ? bar.notices[Math.min(bar.shown, bar.notices.length - 1)][0] : ""
    }
}
