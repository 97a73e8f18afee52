// Automatic test (developer file): signs in with the test account and runs the configured test.
import QtQuick 2.15
import "../components"

PageFrame {
    step: 0
    title: idString.LID_PC_80000_08
    message: idString.LID_PC_80000_02
    primaryText: idString.LID_PC_80000_03
    secondaryText: idString.LID_PC_10000_13
    onPrimaryClicked: SceneController.setTestComplete(false)
    onSecondaryClicked: SceneController.sendGotoBack(sceneId)
}
