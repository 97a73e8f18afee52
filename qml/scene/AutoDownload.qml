// Unattended download under way: the models of each region and brand pair are downloaded one
// after another, each completed model's row written; after the last one the walk goes on to the
// next pair (or ends). Stop ends the walk.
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

    // The pair's models (entries of the dealer model list) and the next one to download.
    property var models: []
    property int nextModel: 0
    property bool modelRunning: false

    function startPair(list) {
        models = list
        nextModel = 0
        modelRunning = false
        SceneController.setDownTotCarCount(list.length)
        downloadNext()
    }
    function downloadNext() {
        if (!SceneController.isAutoDnStarted()) return
        if (nextModel >= models.length) {
            SceneController.finishUnattendedPair()
            return
        }
        var name = models[nextModel].currentDeviceName
        nextModel += 1
        modelRunning = true
        SceneController.setVehiclePlatformModelList(name)
    }
    // The current model completed (its row is written here) or was ended early (a failure writes
    // its own row); the next one starts once this call has returned.
    function modelEnded(completed) {
        if (!modelRunning) return
        modelRunning = false
        if (completed) SceneController.writeAutoDownInfo()
        Qt.callLater(downloadNext)
    }

    Connections {
        target: SceneController
        function onDealerDriveNameAllList(list) { page.startPair(list) }
        function onDealerDownLoadProgressBar(state, received, total, speed, progress) {
            if (state === 2) page.modelEnded(true)
        }
        function onAutoDownloadForceComplete() { page.modelEnded(false) }
    }

    ProgressPanel {
        objectName: "autoDownloadProgress"
        progress: UpdateSceneController.nDownloadPrograss
        width: Math.min(parent.width, 720)
    }
}
