import QtQuick 2.15
import QtQuick.Controls 2.15

// The download's progress.
QuillonWindow {
    heading: idString.LID_PC_60000_01
    messages: [message]

    Message {
        id: message
        x: 19
        y: 98
        text: idString.LID_PC_60000_02
    }
    ProgressBar {
        x: 85
        y: 174
        width: 330
        height: 10
        from: 0
        to: 100
        value: SceneController.nDownloadProgressBar
        transform: Scale {
            origin.x: 165
            xScale: SceneController.nLayoutMirroringEnabled ? -1 : 1
        }
    }
}
