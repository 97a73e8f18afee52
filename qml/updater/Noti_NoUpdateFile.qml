import QtQuick 2.15

// No update file for this system; a link leads to the customer-service pages.
QuillonWindow {
    heading: idString.LID_PC_60100_01
    messages: [first, second, third]

    Column {
        x: 19
        y: 45 + (135 - height) / 2
        spacing: 6

        Message {
            id: first
            text: idString.LID_PC_60100_06
        }
        Message {
            id: second
            font.pixelSize: 14
            text: idString.LID_PC_60100_07
        }
        Message {
            id: third
            font.pixelSize: 14
            text: idString.LID_PC_60100_17
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            font.family: SceneController.nFontFamily
            font.pixelSize: 12
            font.underline: true
            color: "#0052c0"
            text: idString.LID_PC_60100_08

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: SceneController.sendOpenUrlRequest(1)
            }
        }
    }
    UpdateButton {
        x: 178
        y: 187
        label: idString.LID_PC_60000_05
        onClicked: SceneController.sendFinishComplete()
    }
}
