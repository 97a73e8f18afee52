// The deletion of the downloaded folders: under way, then done; OK once it is done.
import "../components"

ScenePopup {
    readonly property bool done: SceneController.nTempFileDeletingStatus === 1
    title: done ? idString.LID_PC_50400_03 : idString.LID_PC_50400_01
    message: done ? idString.LID_PC_50400_04 : idString.LID_PC_50400_02
    acceptButton.enabled: done
    escapeAccepts: done
}
