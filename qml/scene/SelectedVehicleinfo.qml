// The chosen vehicle and where its update goes: the computer's download folder or a drive.
// Start checks the download folder and hands the choice to the vehicle manager.
import QtQuick 2.15
import QtQuick.Controls 2.15
import QmlSceneController 1.0
import LocaleFormat 1.0
import "../components"
import "../components/FolderCheck.js" as FolderCheck
import "../components/Palette.js" as Palette

PageFrame {
    id: page
    step: 2
    title: vehicle.device !== "" ? vehicle.device : idString.LID_PC_20000_06
    message: idString.LID_PC_20000_07
    primaryText: idString.LID_PC_20000_08
    secondaryText: idString.LID_PC_20003_01
    primaryEnabled: targets.length > 0
    initialFocus: drives.count > 0 ? drives.itemAtIndex(drives.currentIndex) : null

    property var targets: []
    // The selected vehicle as the controller has it, read again each time the page is shown and
    // each time another vehicle is selected.
    readonly property var vehicle: shownCount, SceneController.strSelectedVehicleName, readVehicle()
    readonly property string picture: SceneController.strVehicleImagesPath + vehicle.mapImage

    function readVehicle() {
        return {
            device: SceneController.getSelectedDeviceName(),
            name: SceneController.strSelectedVehicleName,
            mapImage: SceneController.getMapImageName(),
            platform: SceneController.getPlatformName(),
            formatShown: SceneController.isSupportedPlf_Data(parseInt(SceneController.getCurrentPlatform())),
            format: SceneController.getPlatformFormat(),
            version: SceneController.getCurrSwVersion()
        }
    }
    function refreshTargets() {
        SceneController.getStorageFolderList()
        var rows = SceneController.getStorageFolderCards()
        if (SceneController.getStorageType() === "DVD") rows = rows.slice(0, 1)
        targets = rows
        var row = rows.length >= 2 ? 1 : 0
        drives.currentIndex = row
        SceneController.setDiskIndex(row)
    }
    function start() {
        SceneController.setSelectedDiskIndex(SceneController.getDiskIndex())
        SceneController.setSelectDiskInfo()
        if (SceneController.getSelectedDiskIndex() > 0) {
            var code = SceneController.sendSaveFolderCheck(SceneController.nStorageFolder, false)
            UpdateSceneController.setMapFolderError(sceneId, code)
            if (!FolderCheck.downloadFolderPasses(code)) return
        }
        SceneController.setSelectedSubRegionCode("", true)
        SceneController.onSceneState(QmlSceneController.VEHICLEM,
                                     QmlSceneController.VMSS_SelectedVehicleInfo
                                     + QmlSceneController.VMA_StartRequestUpdateLimited)
    }
    onPrimaryClicked: start()
    onSecondaryClicked: {
        SceneController.nVehicleInfoChangeMode = true
        SceneController.onSceneState(QmlSceneController.VEHICLEM,
                                     QmlSceneController.VMSS_SelectedVehicleInfo + QmlSceneController.VMA_VehicleChange)
    }
    Component.onCompleted: {
        refreshTargets()
        SceneController.setDurationTime(true)
    }
    onShownCountChanged: refreshTargets()
    Connections {
        target: SceneController
        function onRemovableDetect() { page.refreshTargets() }
        function onUpdateSelectedVehicleInfoScreen() { page.refreshTargets() }
        function onStorageFolderChanged() { page.refreshTargets() }
    }

    Row {
        anchors.fill: parent
        spacing: 32
        // The vehicle.
        Rectangle {
            width: Math.min(380, parent.width * 0.38)
            height: Math.min(parent.height, info.implicitHeight + 32)
            radius: 10
            color: Palette.surface
            border.color: Palette.border
            Column {
                id: info
                x: 16; y: 16
                width: parent.width - 32
                spacing: 8
                Image {
                    width: parent.width
                    height: status === Image.Ready ? 140 : 0
                    visible: status === Image.Ready
                    fillMode: Image.PreserveAspectFit
                    asynchronous: true
                    source: SceneController.getImageFileCheck(page.picture, false)
                            ? "image://auto/" + encodeURIComponent(page.picture) : ""
                }
                AppText {
                    objectName: "vehicleName"
                    width: parent.width
                    role: "subtitle"
                    text: page.vehicle.name
                }
                AppText {
                    objectName: "vehiclePlatform"
                    width: parent.width
                    color: Palette.textMuted
                    visible: text !== ""
                    text: page.vehicle.platform
                }
                AppText {
                    width: parent.width
                    color: Palette.textMuted
                    visible: page.vehicle.formatShown
                    text: LocaleFormat.labelled(idString.LID_PC_20000_05, page.vehicle.format,
                                                SceneController.nCurrentLanguage)
                }
                AppText {
                    width: parent.width
                    color: Palette.textMuted
                    visible: page.vehicle.version !== ""
                    text: LocaleFormat.labelled(idString.LID_PC_20003_02, "\u200E" + page.vehicle.version,
                                                SceneController.nCurrentLanguage)
                }
            }
        }
        // Where the update goes.
        Column {
            width: parent.width - Math.min(380, parent.width * 0.38) - 32
            height: parent.height
            spacing: 8
            AppText { width: parent.width; role: "caption"; color: Palette.textMuted; text: idString.LID_PC_20003_03 }
            ListView {
                id: drives
                objectName: "driveList"
                width: parent.width
                height: Math.min(contentHeight, parent.height - 64)
                spacing: 8
                clip: true
                model: page.targets
                currentIndex: 0
                keyNavigationEnabled: true
                delegate: DriveCard {
                    objectName: "drive" + index
                    width: ListView.view.width
                    label: modelData.name
                    freeSize: modelData.free
                    totalSize: modelData.total
                    fileSystem: modelData.fileSystem
                    path: index === 0 ? SceneController.nStorageFolder : ""
                    removable: index > 0
                    checked: index === drives.currentIndex
                    onActivated: {
                        drives.currentIndex = index
                        SceneController.setDiskIndex(index)
                    }
                }
            }
            AppText {
                objectName: "removableHint"
                width: parent.width
                visible: page.targets.length < 2
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                color: Palette.textMuted
                text: idString.LID_PC_20002_01
            }
        }
    }
}
