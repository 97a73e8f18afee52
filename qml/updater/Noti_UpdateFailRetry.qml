import QtQuick 2.15

// The update failed; it can be tried again.
QuillonWindow {
    heading: idString.LID_PC_60100_01
    messages: [first, second]

    Column {
        x: 19
        y: 50 + (130 - height) / 2
        spacing: 8

        Message {
            id: first
            text: idString.LID_PC_60100_14
        }
        Message {
            id: second
            text: idString.LID_PC_60100_19
        }
    }
    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 187
        spacing: 10
        LayoutMirroring.enabled: SceneController.nLayoutMirroringEnabled

        UpdateButton {
            label: idString.LID_PC_60000_05
            onClicked: SceneController.sendRetryUpdate()
        }
        UpdateButton {
            cancel: true
            label: idString.LID_PC_60100_16
            onClicked: SceneController.sendFinishComplete()
        }
    }
}
