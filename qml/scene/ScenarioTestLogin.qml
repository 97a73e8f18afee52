// Scenario test (developer file): plays the scripted scenarios and writes their report.
import QtQuick 2.15
import QmlSceneController 1.0
import "../components"

PageFrame {
    title: idString.LID_PC_83000_01
    message: idString.LID_PC_83000_02
    primaryText: idString.LID_PC_83000_03
    secondaryText: idString.LID_PC_10000_13
    onPrimaryClicked: {
        SceneController.setTrueAllScenarioStarted()
        SceneController.setTrueScenarioStarted()
    }
    onSecondaryClicked: SceneController.sendCurrentViewMode(SceneIds.SCENE_HIDDEN_MENU)
}
