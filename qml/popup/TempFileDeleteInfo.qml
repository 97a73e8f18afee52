// The deletion of the downloaded folders: under way, then what it did (deleted, nothing there to
// delete, or folders it could not delete); OK once it is done.
import "../components"

ScenePopup {
    readonly property int status: SceneController.nTempFileDeletingStatus
    readonly property bool done: status >= 1
    title: status === 1 ? idString.LID_PC_50400_03 : status === 2 ? idString.LID_PC_50400_05
         : status === 3 ? idString.LID_PC_50400_07 : idString.LID_PC_50400_01
    message: status === 1 ? idString.LID_PC_50400_04 : status === 2 ? idString.LID_PC_50400_06
           : status === 3 ? idString.LID_PC_50400_08 : idString.LID_PC_50400_02
    acceptButton.enabled: done
    escapeAccepts: done
}
