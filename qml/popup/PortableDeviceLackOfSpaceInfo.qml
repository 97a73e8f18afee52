// The update does not fit on the drive: the popup table's title and button, with what the update
// needs and what room the drive has, as the language writes sizes. A run that found a drive full
// that holds the update as a whole can be tried again once space is freed, or left for the drive
// choice.
import "../components"
import "../components/SceneTexts.js" as SceneTexts

ScenePopup {
    // Read once: the sizes are set before the popup is shown.
    readonly property var space: UpdateSceneController.getRemovableSpace()
    entry: space.retry === true ? SceneTexts.lackOfSpaceDuringRun : SceneTexts.entry(sceneId)
    message: idString.LID_PC_30300_11.arg(String(space.requiredSpace || "").trim())
                                     .arg(String(space.remainingSpace || "").trim())
}
