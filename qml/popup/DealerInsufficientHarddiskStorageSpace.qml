// The dealer's download folder lacks space: how much more the download needs (set before the popup
// is shown).
import QtQuick 2.15
import "../components"

ScenePopup {
    Component.onCompleted: message = idString.LID_PC_84000_01.replace("%d", UpdateSceneController.strDealerFreeSize)
}
