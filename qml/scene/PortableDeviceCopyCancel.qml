// The question before a run onto a drive stops.
import QtQuick 2.15
import QmlSceneController 1.0
import "../components"
import "../components/RunControl.js" as RunControl

PageFrame {
    step: 3
    title: idString.LID_PC_30001_03
    message: idString.LID_PC_30001_05
    primaryText: idString.LID_PC_30002_02
    secondaryText: idString.LID_PC_30002_01
    // Escape, as Enter, keeps the run going.
    escapeTakes: "primary"

    onPrimaryClicked: SceneController.sendBeforeSceneViewMode(sceneId)
    onSecondaryClicked: {
        // The run ended while the question was open: nothing is left to stop, and the run's own
        // page (its end, or its failure) comes instead.
        if (!RunControl.running(UpdateSceneController.nUpdateStatus)) {
            SceneController.sendBeforeSceneViewMode(sceneId)
            return
        }
        RunControl.stop(true)
        SceneController.sendCurrentViewMode(SceneIds.SCENE_UPDATE_DOWNLOAD_ABORT_INFO)
    }
}
