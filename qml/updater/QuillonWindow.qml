import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Window 2.15

// The frame of every screen: a frameless 500 x 250 window on the update background that the mouse
// drags, its title, the tuning shortcuts, and the messages (`messages`) measured against the
// reference font once the screen is complete.
ApplicationWindow {
    id: frame

    property alias heading: titleText.text
    property var messages: []
    default property alias content: body.data

    width: 500
    height: 250
    visible: true
    flags: Qt.Window | Qt.FramelessWindowHint
    color: "transparent"
    font.family: SceneController.nFontFamily
    font.pixelSize: 10
    font.capitalization: Font.Capitalize
    background: Image { source: "qrc:/Resource/image/bg_updater_alert.png" }

    DLTLog { id: dlt }
    QmlUtil { id: util; log: dlt }

    MouseArea {
        property point pressedAt

        anchors.fill: parent
        onPressed: pressedAt = Qt.point(mouse.x, mouse.y)
        onPositionChanged: {
            frame.x += mouse.x - pressedAt.x
            frame.y += mouse.y - pressedAt.y
        }
    }
    Text {
        id: titleText
        x: 19
        y: 13
        width: 460
        font.family: SceneController.nFontFamily
        font.pixelSize: 18
        color: "#4b4e52"
    }
    Item {
        id: body
        anchors.fill: parent
    }

    Shortcut {
        sequence: "Ctrl+Shift+F9"
        onActivated: {
            if (SceneController.nTuningSceneIndex !== -1) {
                dlt.hlog(3, "Quillon UI/UX tuning end and close")
                SceneController.nTuningSceneIndex = -1
                SceneController.sendFinishComplete()
            } else {
                dlt.hlog(3, "Quillon UI/UX tuning start")
                SceneController.setTuningScene(0)
            }
        }
    }
    Shortcut {
        sequence: StandardKey.MoveToPreviousPage
        onActivated: {
            dlt.hlog(3, "Key PageUp pressed")
            SceneController.setNextTuningScene()
        }
    }
    Shortcut {
        sequence: StandardKey.MoveToNextPage
        onActivated: {
            dlt.hlog(3, "Key PageDown pressed")
            SceneController.setPrevTuningScene()
        }
    }

    Component.onCompleted: {
        for (var i = 0; i < messages.length; ++i)
            util.normalizeText(messages[i])
    }
}
