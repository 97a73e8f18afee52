// Dealer mode: several models of the platform, ticked, downloaded one after another into the
// download folder.
import QtQuick 2.15
import QtQuick.Controls 2.15
import "../components"
import "../components/Palette.js" as Palette

PageFrame {
    id: page
    step: 1
    title: idString.LID_PC_10700_01
    message: idString.LID_PC_10700_02
    primaryText: idString.LID_PC_10700_03
    secondaryText: idString.LID_PC_10000_13
    primaryEnabled: ticked.length > 0
    initialFocus: models.count > 0 ? models : page
    readonly property var names: SceneController.getVehiclePlatformModelList(SceneController.getCurrentPlatform())
    property var ticked: []

    function toggle(name, on) {
        var list = ticked.filter(function (entry) { return entry !== name })
        if (on) list.push(name)
        ticked = list
    }
    function start() {
        if (SceneController.isCommonSource()) {
            SceneController.setCarSelectedCount(ticked.length)
            SceneController.setCommonModelListZero()
            for (var i = 0; i < ticked.length; ++i)
                SceneController.addCommonModelList(ticked[i])
            SceneController.setCommonModelReg()
        }
        SceneController.setVehiclePlatformModelList(ticked[0])
    }
    onPrimaryClicked: start()
    onSecondaryClicked: SceneController.sendGotoBack(sceneId)

    Rectangle {
        width: Math.min(parent.width, 720)
        height: parent.height
        radius: 6
        color: Palette.surface
        border.color: Palette.border
        ListView {
            id: models
            objectName: "modelList"
            anchors.fill: parent
            anchors.margins: 8
            clip: true
            model: page.names
            activeFocusOnTab: true
            ScrollBar.vertical: ScrollBar {}
            delegate: CheckBox {
                objectName: "model" + index
                width: ListView.view.width
                font: Fonts.body
                text: modelData
                onToggled: page.toggle(modelData, checked)
            }
        }
        AppText {
            anchors.centerIn: parent
            width: parent.width - 48
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            visible: models.count === 0
            color: Palette.textMuted
            text: idString.LID_PC_10700_04
        }
    }
}
