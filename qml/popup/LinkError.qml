// The web page that did not open: the link is not available, or no web browser is set up on this
// computer to open it.
import "../components"

ScenePopup {
    message: SceneController.isNoProgramToOpen() ? idString.LID_PC_70002_09 : entry ? text(entry.message) : ""
}
