// Shown instead of the home page when the program is started while another copy runs.
import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import QtQuick.Window 2.15

Window {
    id: notice
    width: 420
    height: 220
    visible: true
    flags: Qt.Window | Qt.FramelessWindowHint
    title: "Vantello"
    LayoutMirroring.enabled: SceneController.nLayoutMirroringEnabled
    LayoutMirroring.childrenInherit: true

    Component.onCompleted: QmlLogger.printQmlLog(QmlLogger.Info, "[QML]DuplicatedExecute", "shown")

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 12

        Label {
            objectName: "title"
            text: idString.LID_PC_60000_03
            font.pixelSize: 18
            font.bold: true
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
        }
        Label {
            objectName: "message"
            text: idString.LID_PC_60000_04
            font.pixelSize: 14
            Layout.fillWidth: true
            Layout.fillHeight: true
            wrapMode: Text.WordWrap
        }
        Button {
            objectName: "ok"
            text: idString.LID_PC_60000_05
            Layout.alignment: Qt.AlignHCenter
            onClicked: SceneController.sendFinishComplete(true)
        }
    }
}
