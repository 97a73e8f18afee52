// The terms of use of the region and brand, with the licence answer.
import QtQuick 2.15
import QtQuick.Controls 2.15
import FontFamilies 1.0
import "../components"

ScenePopup {
    id: popup
    Connections {
        target: popup
        function onAccepted() { SceneController.sendTermsAgree(licence.checked) }
    }
    Column {
        width: parent.width
        spacing: 8
        TermsDocument { width: parent.width; document: SceneController.nNaviSoftwareLicenseDoc }
        CheckBox {
            id: licence
            objectName: "licenceCheck"
            width: parent.width
            font.family: FontFamilies.family(SceneController.nFontInfo)
            font.pixelSize: 15
            text: idString.LID_PC_50200_02
            checked: SceneController.nNaviSoftwareLicenseCheck
        }
    }
}
