// A popup of the scene it was shown for: texts and buttons from the popup table.
import "../components"

ScenePopup {}
