// The dealer's download folder lacks space: how much more the download needs (set before the popup
// is shown).
import QtQuick 2.15
import LocaleFormat 1.0
import "../components"

ScenePopup {
    // The shortfall ("0.50") in the language's digits.
    Component.onCompleted: message = idString.LID_PC_84000_01.replace(
                               "%d", LocaleFormat.number(Number(UpdateSceneController.strDealerFreeSize), 2,
                                                         SceneController.nCurrentLanguage))
}
