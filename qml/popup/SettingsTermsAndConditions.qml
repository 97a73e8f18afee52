// The terms of use of the region and brand, with the answer to them. OK takes the answer, so it
// waits for the box; while a region change is answered, the terms stand for the region's licence too.
import QtQuick 2.15
import QtQuick.Controls 2.15
import "../components"

ScenePopup {
    id: popup
    Connections {
        target: popup
        function onAccepted() {
            const licence = SceneController.nRegionInfoShow ? terms.checked : SceneController.nNaviSoftwareLicenseCheck
            SceneController.sendTermsAgree(licence, terms.checked, SceneController.nConsignmentAgreeCheck)
        }
    }
    Binding { target: popup.acceptButton; property: "enabled"; value: terms.checked }
    Column {
        width: parent.width
        spacing: 8
        TermsDocument { width: parent.width; document: SceneController.nNaviSoftwareLicenseDoc }
        CheckBox {
            id: terms
            objectName: "termsCheck"
            width: parent.width
            font: Fonts.body
            text: idString.LID_PC_50200_02
            checked: SceneController.nTermsAgreeCheck
        }
    }
}
