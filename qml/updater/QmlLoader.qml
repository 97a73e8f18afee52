import QtQuick 2.15
import QtQuick.Controls 2.15

// The host of the screens: an invisible window whose loader holds the screen shown. Each screen is
// a window of its own; a new one replaces the old when SceneController names another.
ApplicationWindow {
    width: 0
    height: 0
    opacity: 0
    visible: true
    flags: Qt.Window | Qt.FramelessWindowHint

    Loader {
        id: scene
    }
    Connections {
        target: SceneController
        function onSceneQmlUrlChanged() {
            scene.source = SceneController.qsSceneQmlUrl
        }
    }
}
