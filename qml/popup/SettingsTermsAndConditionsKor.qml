// The Korean terms: the terms of use and the licence, with the licence and personal-information
// answers. Outside a region change the licence counts as answered. OK takes the answers, so it
// waits for both boxes.
import QtQuick 2.15
import QtQuick.Controls 2.15
import "../components"

ScenePopup {
    id: popup
    message: idString.LID_PC_50250_01
    Connections {
        target: popup
        function onAccepted() {
            SceneController.sendTermsAgree(SceneController.nRegionInfoShow ? licence.checked : true, terms.checked, false)
        }
    }
    Binding { target: popup.acceptButton; property: "enabled"; value: licence.checked && terms.checked }
    component Answer: CheckBox {
        width: parent.width
        font: Fonts.body
    }
    Column {
        width: parent.width
        spacing: 8
        TermsDocument { width: parent.width; height: 130; document: SceneController.nNaviSoftwareLicenseDoc }
        Answer {
            id: licence
            objectName: "licenceCheck"
            text: idString.LID_PC_50250_02
            checked: SceneController.nNaviSoftwareLicenseCheck
        }
        TermsDocument { width: parent.width; height: 130; document: SceneController.nTermsofUseDoc }
        Answer {
            id: terms
            objectName: "termsCheck"
            text: idString.LID_PC_50250_03
            checked: SceneController.nTermsAgreeCheck
        }
    }
}
