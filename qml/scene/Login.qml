// Sign-in: the brand, then an account's e-mail and password, or on as a guest.
import QtQuick 2.15
import QtQuick.Controls 2.15
import LoginConstants 1.0
import QmlSceneController 1.0
import "../components"
import "../components/Palette.js" as Palette

PageFrame {
    id: page
    step: 0
    title: idString.LID_PC_10000_15
    message: idString.LID_PC_10000_16
    primaryText: idString.LID_PC_10000_04
    secondaryText: idString.LID_PC_10000_17
    // Signing in and going on as a guest both act.
    escapeTakes: "none"
    primaryEnabled: email.text.trim() !== "" && password.text !== ""
    initialFocus: SceneController.hasBrandSelection() ? brands.itemAt(Math.max(0, Math.min(2, SceneController.nBrandType))) : email
    readonly property var brandNames: [idString.LID_PC_10100_01, idString.LID_PC_10100_02, idString.LID_PC_10100_03]

    function signIn() {
        SceneController.sendIDEmail(email.text.trim())
        SceneController.sendPassword(password.text)
        SceneController.onSceneState(QmlSceneController.LOGINM, LoginConstants.MemberLogin)
    }
    onPrimaryClicked: signIn()
    onSecondaryClicked: SceneController.onSceneState(QmlSceneController.LOGINM, LoginConstants.PreNonMemberLogin)

    Column {
        width: Math.min(parent.width, 480)
        anchors.left: parent.left
        spacing: 16

        AppText {
            visible: SceneController.hasBrandSelection()
            role: "caption"
            color: Palette.textMuted
            text: idString.LID_PC_10000_18
        }
        Row {
            anchors.left: parent.left
            visible: SceneController.hasBrandSelection()
            spacing: 12
            Repeater {
                id: brands
                model: 3
                AppButton {
                    objectName: "brand" + index
                    role: SceneController.nBrandType === index ? "primary" : "secondary"
                    text: page.brandNames[index]
                    onClicked: SceneController.selectBrand(index)
                }
            }
        }
        AppText { width: parent.width; role: "caption"; color: Palette.textMuted; text: idString.LID_PC_10001_01 }
        TextField {
            id: email
            objectName: "emailField"
            width: parent.width
            height: 44
            text: SceneController.nUserID
            placeholderText: idString.LID_PC_10001_01
            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
            font: Fonts.body
            selectByMouse: true
            onAccepted: password.forceActiveFocus()
        }
        AppText { width: parent.width; role: "caption"; color: Palette.textMuted; text: idString.LID_PC_10001_03 }
        TextField {
            id: password
            objectName: "passwordField"
            width: parent.width
            height: 44
            echoMode: TextInput.Password
            placeholderText: idString.LID_PC_10001_03
            font: Fonts.body
            selectByMouse: true
            onAccepted: if (page.primaryEnabled) page.signIn()
        }
        CheckBox {
            id: remember
            objectName: "rememberCheck"
            anchors.left: parent.left
            checked: SceneController.nSaveUserInfo
            text: idString.LID_PC_10002_01
            font: Fonts.body
            onToggled: SceneController.sendSaveUserInfo(checked)
        }
    }
}
