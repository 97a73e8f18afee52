// Settings, over the page they were opened from: language, region, brand, download folder, terms,
// account and temporary files. The choices stay on this page until Save hands them to the
// settings manager; Cancel drops them and has the saved values put back.
import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Window 2.15
import QmlSceneController 1.0
import "../components"
import "../components/FolderCheck.js" as FolderCheck
import "../components/Palette.js" as Palette
import "SettingsChoices.js" as Choices

PageFrame {
    id: page
    title: idString.LID_PC_50000_01
    message: idString.LID_PC_50000_02
    primaryText: idString.LID_PC_50000_07
    secondaryText: idString.LID_PC_10000_10
    primaryEnabled: folder.text.trim() !== ""
    initialFocus: language

    readonly property var brandNames: [idString.LID_PC_10100_01, idString.LID_PC_10100_02, idString.LID_PC_10100_03]
    readonly property int chosenRegion: Choices.regions[region.currentIndex].number
    // The languages offered are those the region chosen keeps (its default first in the
    // controller's list): another one would not last to the next start.
    readonly property var regionLocales: SceneController.regionLanguages(chosenRegion)
    readonly property var offeredLanguages: Choices.languages.filter(function (entry) {
        return regionLocales.indexOf(entry.locale) >= 0
    })
    // The language picked on the page, kept while the region chosen keeps it.
    property string pickedLanguage: SceneController.nCurrentLanguage
    readonly property string chosenLanguage: language.currentIndex >= 0 && language.currentIndex < offeredLanguages.length
                                             ? offeredLanguages[language.currentIndex].locale : regionLocales[0]
    onOfferedLanguagesChanged: showLanguages()
    // The region's languages in the list, the one picked shown, else the region's default.
    function showLanguages() {
        var row = Choices.languageIndexIn(offeredLanguages, pickedLanguage)
        if (row < 0) row = Math.max(0, Choices.languageIndexIn(offeredLanguages, regionLocales[0]))
        language.model = offeredLanguages.map(function (entry) { return entry.name })
        language.currentIndex = row
    }
    Component.onCompleted: showLanguages()

    // Back to the page the settings were opened from (home empties the stack).
    function leave() {
        SceneController.sendBeforeSceneViewMode(SceneIds.SCENE_SETTINGS)
    }

    // A changed folder is checked first; a failing check shows its popup and saves nothing.
    function folderAccepted() {
        var path = folder.text.trim()
        if (path === SceneController.nStorageFolder) return true
        var url = "file://" + path
        SceneController.nTempStorageFolder = url
        if (SceneController.isRemovalDisk(url)) {
            SceneController.sendCurrentViewMode(SceneIds.SCENE_SETTING_HARDDISK_MAP_SAVEPATH_ERROR)
            return false
        }
        if (!FolderCheck.storageFolderPasses(SceneController.sendSaveFolderCheck(url, true, true))) return false
        SceneController.sendSaveFolder(url)
        SceneController.sendSaveFolderINI()
        return true
    }

    function save() {
        if (!folderAccepted()) return
        SceneController.saveSettings(chosenLanguage, chosenRegion, brand.currentIndex, autoLogin.checked,
                                     deleteOnClose.checked)
    }
    function cancel() {
        SceneController.sendSettingsCancel()
        leave()
    }
    onPrimaryClicked: save()
    onSecondaryClicked: cancel()
    // The back key cancels.
    function backHandler() { cancel() }

    component Heading: AppText {
        width: parent.width
        role: "subtitle"
    }
    component Choice: AppComboBox {
        width: parent.width
        height: 44
    }
    // The settings' own buttons and check boxes take less height than a page's, so that every
    // setting shows without scrolling in the default window.
    component SmallButton: AppButton {
        topPadding: 4
        bottomPadding: 4
        implicitHeight: Math.max(36, implicitContentHeight + topPadding + bottomPadding)
    }
    component Check: AppCheckBox {
        width: parent.width
        topPadding: 2
        bottomPadding: 2
    }

    Flickable {
        id: flick
        objectName: "settingsFlick"
        anchors.fill: parent
        contentHeight: columns.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        // Always shown while something lies below the fold.
        ScrollBar.vertical: ScrollBar {
            objectName: "settingsScrollBar"
            policy: flick.contentHeight > flick.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
        }
        // The control that takes the focus comes into view.
        function reveal(item) {
            var inside = item
            while (inside && inside !== columns) inside = inside.parent
            if (!inside) return
            var top = item.mapToItem(columns, 0, 0).y
            if (top < contentY) contentY = top
            else if (top + item.height > contentY + height) contentY = Math.min(top + item.height - height, contentHeight - height)
        }
        Connections {
            target: page.Window.window
            function onActiveFocusItemChanged() { flick.reveal(page.Window.activeFocusItem) }
        }

        Row {
            id: columns
            width: parent.width
            spacing: 48
            readonly property real columnWidth: (width - spacing) / 2

            Column {
                width: columns.columnWidth
                spacing: 8
                AppText { width: parent.width; role: "caption"; color: Palette.textMuted; text: idString.LID_PC_50000_03 }
                Choice {
                    id: language
                    objectName: "languageChoice"
                    onActivated: page.pickedLanguage = page.offeredLanguages[index].locale
                }
                Item { width: 1; height: 8 }
                AppText { width: parent.width; role: "caption"; color: Palette.textMuted; text: idString.LID_PC_50000_04 }
                Choice {
                    id: region
                    objectName: "regionChoice"
                    model: Choices.regions.map(function (entry) { return idString[entry.textId] })
                    currentIndex: Math.max(0, Choices.regionIndex(SceneController.nRegionType))
                }
                Item { width: 1; height: 8 }
                AppText { width: parent.width; role: "caption"; color: Palette.textMuted; text: idString.LID_PC_50000_05 }
                Choice {
                    id: brand
                    objectName: "brandChoice"
                    // Korea keeps the brand it has.
                    enabled: page.chosenRegion !== Choices.korea
                    model: page.brandNames
                    currentIndex: Math.max(0, Math.min(2, SceneController.nBrandType))
                }
                Item { width: 1; height: 8 }
                AppText { width: parent.width; role: "caption"; color: Palette.textMuted; text: idString.LID_PC_50000_06 }
                FolderPicker {
                    id: folder
                    width: parent.width
                    field.objectName: "storageFolderField"
                    text: SceneController.nStorageFolder
                    onAccepted: if (page.primaryEnabled) page.save()
                }
            }

            Column {
                width: columns.columnWidth
                spacing: 6
                Heading { text: idString.LID_PC_50000_08 }
                Row {
                    // Full width, so that a mirrored layout puts it at the trailing edge.
                    width: parent.width
                    spacing: 12
                    SmallButton {
                        objectName: "licenceButton"
                        role: "text"
                        text: idString.LID_PC_50000_09
                        onClicked: SceneController.sendCurrentViewMode(SceneIds.SCENE_SETTINGS_LICENSE)
                    }
                    AppText {
                        objectName: "licenceState"
                        anchors.verticalCenter: parent.verticalCenter
                        role: "caption"
                        color: SceneController.nNaviSoftwareLicenseCheck ? Palette.success : Palette.textMuted
                        text: SceneController.nNaviSoftwareLicenseCheck ? idString.LID_PC_50100_01 : idString.LID_PC_50100_02
                    }
                }
                Row {
                    // Full width, so that a mirrored layout puts it at the trailing edge.
                    width: parent.width
                    spacing: 12
                    SmallButton {
                        objectName: "termsButton"
                        role: "text"
                        text: idString.LID_PC_50000_10
                        onClicked: SceneController.sendCurrentViewMode(SceneIds.SCENE_SETTINGS_TERMS)
                    }
                    AppText {
                        objectName: "termsState"
                        anchors.verticalCenter: parent.verticalCenter
                        role: "caption"
                        color: SceneController.nTermsAgreeCheck ? Palette.success : Palette.textMuted
                        text: SceneController.nTermsAgreeCheck ? idString.LID_PC_50100_01 : idString.LID_PC_50100_02
                    }
                }
                Heading { text: idString.LID_PC_50000_11 }
                Check {
                    id: autoLogin
                    objectName: "autoLoginCheck"
                    text: idString.LID_PC_50000_12
                    checked: SceneController.nAutoLogin
                    onClicked: SceneController.sendAutoLogin(checked, false)
                }
                SmallButton {
                    objectName: "forgetButton"
                    anchors.left: parent.left
                    role: "secondary"
                    text: idString.LID_PC_50000_13
                    onClicked: SceneController.deleteIdPassword()
                }
                Heading { text: idString.LID_PC_50000_14 }
                AppText {
                    width: parent.width
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                    color: Palette.textMuted
                    text: idString.LID_PC_50000_15
                }
                SmallButton {
                    objectName: "deleteFilesButton"
                    anchors.left: parent.left
                    role: "secondary"
                    text: idString.LID_PC_50000_16
                    onClicked: SceneController.sendCurrentViewMode(SceneIds.SCENE_TEMPFILE_DELETE)
                }
                Check {
                    id: deleteOnClose
                    objectName: "deleteOnCloseCheck"
                    text: idString.LID_PC_50000_17
                    checked: UpdateSceneController.nTempFileDeleteCheck
                }
            }
        }
    }
}
