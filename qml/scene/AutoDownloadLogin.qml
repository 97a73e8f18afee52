// Unattended download (developer file): the dealer account and the regions to walk through.
import QtQuick 2.15
import QtQuick.Controls 2.15
import "../components"
import "../components/Palette.js" as Palette

PageFrame {
    id: page
    title: idString.LID_PC_81000_01
    message: idString.LID_PC_81000_02
    primaryText: idString.LID_PC_80000_03
    secondaryText: idString.LID_PC_10000_13
    primaryEnabled: dealerId.text.trim() !== "" && password.text !== ""
    initialFocus: dealerId

    function start() {
        SceneController.setAutoDnDealerId(dealerId.text.trim())
        SceneController.setAutoDnDealerPass(password.text)
        SceneController.setAutoDnAll_Region(all.checked)
        SceneController.setDnAll(all.checked)
        SceneController.setAutoDnAll_Region_CurrIdx(0)
        SceneController.setAutoDnLoginKind(0)
        // The pair's vehicle list brings up the run page.
        SceneController.startUnattendedRun()
    }
    onPrimaryClicked: start()
    onSecondaryClicked: SceneController.sendGotoBack(sceneId)

    component Field: TextField {
        width: parent.width
        height: 44
        font: Fonts.body
        selectByMouse: true
        onAccepted: if (page.primaryEnabled) page.start()
    }
    Column {
        width: Math.min(parent.width, 480)
        spacing: 8
        AppText { role: "caption"; color: Palette.textMuted; text: idString.LID_PC_81000_03 }
        Field { id: dealerId; objectName: "dealerIdField"; text: SceneController.getAutoDnDealerId() }
        AppText { role: "caption"; color: Palette.textMuted; text: idString.LID_PC_81000_04 }
        Field { id: password; objectName: "dealerPasswordField"; echoMode: TextInput.Password }
        CheckBox {
            id: all
            objectName: "autoDownloadAll"
            font: Fonts.body
            text: idString.LID_PC_81000_05
            checked: SceneController.isAutoDnAll_Region()
        }
    }
}
