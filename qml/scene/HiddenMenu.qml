// The developer menu: the test tools, one button each.
import QtQuick 2.15
import QmlSceneController 1.0
import "../components"

PageFrame {
    id: page
    title: idString.LID_PC_82000_01
    secondaryText: idString.LID_PC_10000_13
    initialFocus: first
    onSecondaryClicked: SceneController.sendGotoBack(sceneId)

    Column {
        spacing: 12
        AppButton {
            id: first
            objectName: "guideCompareButton"
            role: "secondary"
            text: idString.LID_PC_82000_02
            onClicked: SceneController.guideCompareURL()
        }
        AppButton {
            objectName: "apiTestButton"
            role: "secondary"
            text: idString.LID_PC_82000_03
            onClicked: SceneController.sendCurrentViewMode(SceneIds.SCENE_API_TEST)
        }
        AppButton {
            objectName: "scenarioTestButton"
            role: "secondary"
            text: idString.LID_PC_82000_05
            onClicked: SceneController.sendCurrentViewMode(SceneIds.SCENE_SCENARIO_TEST_LOGIN)
        }
        AppButton {
            objectName: "autoDownloadButton"
            role: "secondary"
            text: idString.LID_PC_82000_06
            onClicked: SceneController.sendCurrentViewMode(SceneIds.SCENE_AUTO_DOWNLOAD_LOGIN)
        }
    }
}
