// The update does not fit on the drive: the popup table's title and button, with what the update
// needs and what room the drive has.
import "../components"

ScenePopup {
    // Read once: the sizes are set before the popup is shown.
    readonly property var space: UpdateSceneController.getRemovableSpace()
    message: idString.LID_PC_30300_11.arg(String(space.requiredSpace || "").trim())
                                     .arg(String(space.remainingSpace || "").trim())
}
