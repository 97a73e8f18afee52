// Signing in: a turning ring until the sign-in has answered; then the vehicle manager is told the
// sign-in is complete.
import QtQuick 2.15
import QmlSceneController 1.0
import "../components"

PopupFrame {
    id: popup
    property string pageUrl
    property bool completeSent: false
    title: idString.LID_PC_10002_02
    message: idString.LID_PC_10002_03
    escapeAccepts: false

    function sendLoginComplete() {
        if (completeSent || SceneController.nLoginType === 0) return
        completeSent = true
        SceneController.onSceneState(QmlSceneController.VEHICLEM,
                                     QmlSceneController.VMSS_LoginComplete + QmlSceneController.VMA_OK)
    }
    Connections {
        target: SceneController
        function onLoginTypeChanged() { popup.sendLoginComplete() }
    }

    LoadingIndicator {
        objectName: "loadingIndicator"
        anchors.horizontalCenter: parent.horizontalCenter
        running: true
    }
}
