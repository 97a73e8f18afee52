// The question before a run stops and the notices that share the page (dealer mode, update
// information, input error): each shows the texts and buttons of its own scene.
import QtQuick 2.15
import QmlSceneController 1.0
import "../components"
import "../components/RunControl.js" as RunControl

PageFrame {
    id: page
    step: 3
    readonly property bool stopQuestion: sceneId === SceneIds.SCENE_UPDATE_STOP_CHECK
    readonly property var texts: ({
        [SceneIds.SCENE_DEALER_MODE]: [idString.LID_PC_30100_01, idString.LID_PC_30100_02],
        [SceneIds.SCENE_UPDATE_INFO]: [idString.LID_PC_30100_03, idString.LID_PC_30100_04],
        [SceneIds.SCENE_INPUT_INFO_ERROR]: [idString.LID_PC_30300_09, idString.LID_PC_30300_10],
        [SceneIds.SCENE_UPDATE_STOP_CHECK]: [idString.LID_PC_30001_01, idString.LID_PC_30001_02]
    })
    readonly property var shown: texts[sceneId] !== undefined ? texts[sceneId] : ["", ""]

    title: shown[0]
    message: shown[1]
    primaryText: stopQuestion ? idString.LID_PC_30002_02 : idString.LID_PC_10000_09
    secondaryText: stopQuestion ? idString.LID_PC_30002_01 : ""
    // Escape, as Enter, keeps the run going (or takes the notice).
    escapeTakes: "primary"

    onPrimaryClicked: SceneController.sendBeforeSceneViewMode(sceneId)
    onSecondaryClicked: {
        // The run ended while the question was open: nothing is left to stop, and the run's own
        // page (its end, or its failure) comes instead.
        if (!RunControl.running(UpdateSceneController.nUpdateStatus)) {
            SceneController.sendBeforeSceneViewMode(sceneId)
            return
        }
        RunControl.stop(false)
        SceneController.sendCurrentViewMode(SceneIds.SCENE_UPDATE_DOWNLOAD_ABORT_INFO)
    }
}
