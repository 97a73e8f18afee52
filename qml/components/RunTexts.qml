// The translated words of the run pages' lines, and numbers and units in the interface language,
// as UpdateTexts.js takes them.
import QtQuick 2.15
import LocaleFormat 1.0

QtObject {
    readonly property var all: ({
        sizeLabel: idString.LID_PC_30000_05,
        speedLabel: idString.LID_PC_30000_06,
        remainLabel: idString.LID_PC_30000_03,
        downloading: idString.LID_PC_30000_02,
        extracting: idString.LID_PC_30001_06,
        copying: idString.LID_PC_30001_04,
        allDownloaded: idString.LID_PC_30000_01,
        calculating: idString.LID_PC_30000_09,
        minutes: idString.LID_PC_30000_07,
        seconds: idString.LID_PC_30000_08,
        thirtyOrMore: idString.LID_PC_30000_32,
        megabytes: LocaleFormat.unitName(LocaleFormat.Megabytes, SceneController.nCurrentLanguage),
        number: numberIn(SceneController.nCurrentLanguage),
        amount: amountIn(SceneController.nCurrentLanguage),
        quantity: quantityIn(SceneController.nCurrentLanguage),
        labelled: labelledIn(SceneController.nCurrentLanguage),
        waitingForServer: idString.LID_PC_30000_33
    })
    function numberIn(language) {
        return function(value, decimals) { return LocaleFormat.number(value, decimals, language) }
    }
    function amountIn(language) {
        return function(value, decimals, unit) {
            return LocaleFormat.amount(value, decimals, unit === "kilobytes" ? LocaleFormat.Kilobytes
                                                        : unit === "gigabytes" ? LocaleFormat.Gigabytes
                                                                               : LocaleFormat.Megabytes, language)
        }
    }
    function quantityIn(language) {
        return function(figure, word) { return LocaleFormat.quantity(figure, word, language) }
    }
    function labelledIn(language) {
        return function(label, value) { return LocaleFormat.labelled(label, value, language) }
    }
    readonly property string paused: idString.LID_PC_30000_04
    readonly property string driveInUse: idString.LID_PC_30000_13
    readonly property string computerOnly: idString.LID_PC_30000_27
    readonly property string driveSafe: idString.LID_PC_30000_28
    readonly property string ready: idString.LID_PC_30000_29
    readonly property string formatting: idString.LID_PC_30000_31
    readonly property string driveReady: idString.LID_PC_30000_30
}
