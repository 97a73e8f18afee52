// The question before a run stops (scene 25) and the notices that share the page (12, 13, 24):
// each shows the texts and buttons of its own scene.
import QtQuick 2.15
import "../components"
import "../components/RunControl.js" as RunControl

PageFrame {
    id: page
    step: 3
    readonly property bool stopQuestion: sceneId === 25
    readonly property var texts: ({
        12: [idString.LID_PC_30100_01, idString.LID_PC_30100_02],
        13: [idString.LID_PC_30100_03, idString.LID_PC_30100_04],
        24: [idString.LID_PC_30300_09, idString.LID_PC_30300_10],
        25: [idString.LID_PC_30001_01, idString.LID_PC_30001_02]
    })
    readonly property var shown: texts[sceneId] !== undefined ? texts[sceneId] : ["", ""]

    title: shown[0]
    message: shown[1]
    primaryText: stopQuestion ? idString.LID_PC_30002_02 : idString.LID_PC_10000_09
    secondaryText: stopQuestion ? idString.LID_PC_30002_01 : ""

    onPrimaryClicked: SceneController.sendBeforeSceneViewMode(sceneId)
    onSecondaryClicked: {
        RunControl.stop(false)
        SceneController.sendCurrentViewMode(76)
    }
}
