// Korea's guest guide, shown before a guest sign-in: create an owner account on the brand website,
// or go on as a guest, with the choice to skip this guide for 30 days.
import QtQuick 2.15
import QtQuick.Controls 2.15
import LoginConstants 1.0
import QmlSceneController 1.0
import "../components"

PopupFrame {
    id: popup
    property string pageUrl
    isError: false
    title: idString.LID_PC_10502_01
    message: idString.LID_PC_10502_02
    acceptText: idString.LID_PC_10502_04
    rejectText: idString.LID_PC_10000_13
    otherText: idString.LID_PC_10502_03

    Component.onCompleted: {
        SceneController.nAccountEMail = ""
        SceneController.nJoinInfo = false
    }
    // The guest sign-in; a ticked box stores the stamp that hides this guide for 30 days.
    onAccepted: {
        if (skip.checked) SceneController.sendJoinInfo(true)
        SceneController.closePopup()
        SceneController.onSceneState(QmlSceneController.LOGINM, LoginConstants.NonMemberLogin)
    }
    onRejected: SceneController.closePopup()
    onOther: SceneController.sendOpenUrlRequest(SystemInfo.siteAccountsJoin)

    CheckBox {
        id: skip
        objectName: "registrationSkip"
        width: parent.width
        text: idString.LID_PC_20800_03
        font: Fonts.body
    }
}
