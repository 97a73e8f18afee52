// API test (developer file): every server request of one region, or of all regions.
import QtQuick 2.15
import QtQuick.Controls 2.15
import QmlSceneController 1.0
import "../components"
import "../components/Palette.js" as Palette
import "SettingsChoices.js" as Choices

PageFrame {
    id: page
    title: idString.LID_PC_80000_04
    message: idString.LID_PC_80000_05
    primaryText: idString.LID_PC_80000_03
    secondaryText: idString.LID_PC_10000_13
    primaryEnabled: SceneController.getAPITestEnable()
    readonly property string allRegions: "KR|US|CA|RU|AU|NZ|ME|EU|BR|TR|IN|JP|SG|ID"
    readonly property var codes: ["KR", "US", "CA", "RU", "AU", "NZ", "ME", "EU", "BR", "TR", "IN", "JP", "SG", "ID"]
    property string languages

    function chooseRegion() {
        if (all.checked) {
            SceneController.setAPITestRegion(allRegions, true)
            languages = ""
        } else {
            SceneController.setAPITestRegion(codes[region.currentIndex], false)
            languages = SceneController.getLanguageListFromUnitTest(codes[region.currentIndex])
        }
    }
    onPrimaryClicked: all.checked ? SceneController.startAPITest()
                                  : SceneController.startAPITest(Choices.languages[0].locale, "ALL", "", "")
    onSecondaryClicked: SceneController.sendCurrentViewMode(SceneIds.SCENE_HIDDEN_MENU)

    Column {
        width: Math.min(parent.width, 480)
        spacing: 12
        ComboBox {
            id: region
            objectName: "apiRegionChoice"
            width: parent.width
            height: 44
            enabled: !all.checked
            font: Fonts.body
            model: page.codes
            onActivated: page.chooseRegion()
        }
        CheckBox {
            id: all
            objectName: "apiAllRegions"
            font: Fonts.body
            text: idString.LID_PC_80000_06
            onToggled: page.chooseRegion()
        }
        AppText {
            width: parent.width
            visible: page.languages !== ""
            color: Palette.textMuted
            text: idString.LID_PC_80000_07.arg(page.languages)
        }
    }
}
