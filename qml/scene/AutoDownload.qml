// Unattended download under way: the run's progress; Stop ends the walk.
import QtQuick 2.15
import "../components"

PageFrame {
    id: page
    title: idString.LID_PC_81000_06
    message: idString.LID_PC_81000_07
    primaryText: idString.LID_PC_81000_08
    busy: SceneController.isAutoDnStarted()
    onPrimaryClicked: {
        SceneController.setAutoDnStarted(false)
        SceneController.sendGotoBack(sceneId)
    }

    ProgressPanel {
        objectName: "autoDownloadProgress"
        progress: UpdateSceneController.nDownloadPrograss
        width: Math.min(parent.width, 720)
    }
}
