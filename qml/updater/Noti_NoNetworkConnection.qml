import QtQuick 2.15

// The download failed: no network.
QuillonWindow {
    heading: idString.LID_PC_60100_01
    messages: [first, second]

    Column {
        x: 19
        y: 50 + (130 - height) / 2
        spacing: 8

        Message {
            id: first
            text: idString.LID_PC_60100_02
        }
        Message {
            id: second
            font.pixelSize: 14
            text: idString.LID_PC_60100_03
        }
    }
    UpdateButton {
        x: 178
        y: 187
        label: idString.LID_PC_60000_05
        onClicked: SceneController.sendFinishComplete()
    }
}
