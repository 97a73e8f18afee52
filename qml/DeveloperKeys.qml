// The developer keys of the main page: Ctrl+Shift+F9 starts the self-update program in tuning
// mode; the four chords Ctrl+Shift+Alt+F5, F9, F3, F7, in this order and on the home scene, open
// the developer menu. A chord out of order starts the sequence again.
import QtQuick 2.15
import QmlSceneController 1.0

Item {
    id: keys
    // The chords pressed so far, one bit each.
    property int pressed: 0
    readonly property var chords: ["Ctrl+Shift+Alt+F5", "Ctrl+Shift+Alt+F9", "Ctrl+Shift+Alt+F3", "Ctrl+Shift+Alt+F7"]

    function log(text) {
        QmlLogger.printQmlLog(QmlLogger.Info, "[QML]VtlHome", text)
    }
    function chord(index) {
        pressed |= 1 << index
        if (index < 3) {
            if (pressed !== (1 << (index + 1)) - 1) pressed = 0
            return
        }
        if (pressed === 15 && SceneController.nSceneID === SceneIds.SCENE_HOME) {
            log("enter hidden menu")
            SceneController.sendCurrentViewMode(SceneIds.SCENE_HIDDEN_MENU)
        } else {
            log("hidden menu: the current scene is not the home scene")
        }
        pressed = 0
    }

    Shortcut {
        sequence: "Ctrl+Shift+F9"
        onActivated: SceneController.executeQuillonForTuning()
    }
    Repeater {
        model: keys.chords
        Item {
            Shortcut {
                sequence: modelData
                onActivated: keys.chord(index)
            }
        }
    }
}
