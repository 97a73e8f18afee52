// Shown over the home page when the start-up version check finds no network.
import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import QtQuick.Window 2.15

Window {
    id: notice
    width: 460
    height: 260
    visible: true
    flags: Qt.Window | Qt.FramelessWindowHint
    title: "Vantello"
    LayoutMirroring.enabled: SceneController.nLayoutMirroringEnabled
    LayoutMirroring.childrenInherit: true

    Component.onCompleted: QmlLogger.printQmlLog(QmlLogger.Info, "[QML]Noti_NoNetworkConnection", "shown")

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 10

        Label {
            objectName: "title"
            text: idString.LID_PC_60100_01
            font.pixelSize: 18
            font.bold: true
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
        }
        Label {
            objectName: "message"
            text: idString.LID_PC_60100_02
            font.pixelSize: 14
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
        }
        Label {
            objectName: "advice"
            text: idString.LID_PC_60100_03
            font.pixelSize: 13
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
        }
        Label {
            objectName: "error"
            text: idString.LID_PC_60200_19 + UpdateSceneController.strError
            font.pixelSize: 12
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
