// The drive's vehicle belongs to another brand: switch to it, or stay with the signed-in brand.
import "../components"

ScenePopup {
    message: idString.LID_PC_10506_02.arg([SceneController.nMatchedBrand, SceneController.nMatchedModel]
                                          .filter(function (name) { return name !== "" }).join(" "))
}
