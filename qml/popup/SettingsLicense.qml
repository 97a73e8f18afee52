// The licence terms, to read: the two licence documents of the region and brand.
import QtQuick 2.15
import "../components"

ScenePopup {
    Column {
        width: parent.width
        spacing: 8
        TermsDocument { width: parent.width; height: 150; document: SceneController.nTermsofUseDoc }
        TermsDocument { width: parent.width; height: 150; document: SceneController.nConsignmentAgreeDoc }
    }
}
