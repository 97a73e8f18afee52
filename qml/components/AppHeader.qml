// The top of every page: the brand on the leading side, the step strip, the settings button on
// the trailing side.
import QtQuick 2.15
import "Palette.js" as Palette

Rectangle {
    id: header
    property int step: 0
    property bool settingsShown: true
    readonly property var brandNames: [idString.LID_PC_10000_01, idString.LID_PC_10000_02, idString.LID_PC_10000_03]
    signal settingsRequested()

    implicitHeight: 64
    color: Palette.surface

    AppText {
        id: brand
        objectName: "headerBrand"
        anchors.left: parent.left
        anchors.leftMargin: 24
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, 200)
        role: "subtitle"
        text: SceneController.nBrandType >= 0 && SceneController.nBrandType < 3
              ? header.brandNames[SceneController.nBrandType] : "Vantello"
        color: Palette.brand(SceneController.nBrandColor)
    }
    StepStrip {
        anchors.centerIn: parent
        current: header.step
        visible: header.width >= 900
    }
    AppButton {
        objectName: "settingsButton"
        role: "text"
        visible: header.settingsShown
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        text: idString.LID_PC_50000_01
        onClicked: SceneController.sendNetworkChecking()
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width; height: 1
        color: Palette.border
    }
}
