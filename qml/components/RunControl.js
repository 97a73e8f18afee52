.import QmlSceneController 1.0 as Controller

// The update run as the root page and the run pages see it: whether one is on, and its stop.

var Status = Controller.RunStatus

// Whether a run is on by the update pages' status: started, downloading, paused, unpacking or
// copying (not reset, cancelled or complete).
function running(status) {
    return status >= Status.STARTED && status <= Status.COPYING && status !== Status.CANCELLED
}

// Stops the run as the Stop button does: the pages see it cancelled at once, and the update
// manager stops the download, the unpacking and the copy. `copyPage` when the run goes onto a drive.
function stop(copyPage) {
    UpdateSceneController.sendDownloadCancel()
    UpdateSceneController.onUpdatePageSceneState(copyPage ? Controller.SceneIds.SCENE_PORTABLE_DEVICE_COPY
                                                          : Controller.SceneIds.SCENE_UPDATE_DOWNLOAD,
                                                 Controller.QmlSceneController.UMA_PortableFileCopyAbort)
}
