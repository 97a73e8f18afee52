// Shown instead of the home page when the program is started while another copy runs: a window of
// the program's size, theme and language, with the notice as a popup over it. OK ends this copy.
import QtQuick 2.15
import QtQuick.Window 2.15
import "../components"
import "../components/Palette.js" as Palette

Window {
    id: notice
    width: 1280
    height: 800
    minimumWidth: 1024
    minimumHeight: 640
    visible: true
    title: "Vantello"
    color: Palette.background

    Component.onCompleted: QmlLogger.printQmlLog(QmlLogger.Info, "[QML]DuplicatedExecute", "shown")

    Item {
        anchors.fill: parent
        LayoutMirroring.enabled: SceneController.nLayoutMirroringEnabled
        LayoutMirroring.childrenInherit: true
        PopupFrame {
            objectName: "duplicateNotice"
            title: idString.LID_PC_60000_03
            message: idString.LID_PC_60000_04
            acceptText: idString.LID_PC_60000_05
            onAccepted: SceneController.sendFinishComplete(true)
        }
    }
}
