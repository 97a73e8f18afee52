// The copy failed: the popup table's texts and buttons, naming the file whose copy failed when the
// copy engine named one.
import "../components"

ScenePopup {
    // Read once: the name is set before the popup is shown.
    readonly property string fileName: UpdateSceneController.getCopyMessaeState()
    message: fileName !== "" ? idString.LID_PC_30001_07.arg(fileName) : entry ? text(entry.message) : ""
}
