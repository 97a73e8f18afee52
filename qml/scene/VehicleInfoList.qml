// The vehicle list: the search by model name or software version, the vehicles and the devices
// (head units) of the highlighted vehicle. OK loads the chosen vehicle's update information.
import QtQuick 2.15
import QtQuick.Controls 2.15
import QmlSceneController 1.0
import "../components"
import "../components/Palette.js" as Palette
import "VehicleSearch.js" as Search

PageFrame {
    id: page
    step: 1
    title: idString.LID_PC_20000_01
    message: idString.LID_PC_20000_02
    primaryText: idString.LID_PC_10000_14
    primaryEnabled: devices.currentIndex >= 0 && deviceRows.length > 0 && !nothingFound
    initialFocus: search.field

    // The search state of the page (see VehicleSearch.js).
    property string modelSwSearch: ""
    property string searchSWVersion: ""
    property bool checkVersionList: false
    property var duplicateList: []
    property var suggestionRows: []
    property var vehicleRows: []
    property var deviceRows: []
    property bool nothingFound: false

    function log(text) { QmlLogger.printQmlLog(QmlLogger.Info, "[QML]VehicleInfoList", text) }

    function fillDevices(row) {
        if (row < 0 || row >= vehicleRows.length || vehicleRows[row].value === "") {
            deviceRows = []
            return
        }
        var name = vehicleRows[row].value
        SceneController.setSelectedListVehicleName(name)
        deviceRows = Search.deviceRows(SceneController.getDeviceNameList(name, checkVersionList ? searchSWVersion : modelSwSearch))
        devices.currentIndex = deviceRows.length > 0 ? 0 : -1
    }
    function fillVehicles(list, skipRepeated) {
        vehicleRows = Search.vehicleRows(list, idString.LID_PC_20303_07, skipRepeated)
        vehicles.currentIndex = 0
        fillDevices(0)
    }
    function typed(text) {
        log("[LIST] onTextChanged : " + text)
        checkVersionList = false
        suggestions.visible = text !== ""
        SceneController.getVehicleModelSWList(text)
    }
    function pickSuggestion(index) {
        if (index < 0 || index >= suggestionRows.length || suggestionRows[index].modelSwVersion === undefined) return
        log("[LIST] selectFindVehicleNameList " + index)
        checkVersionList = true
        searchSWVersion = Search.pickedSearchText(suggestionRows[index].modelSwVersion)
        suggestions.visible = false
        var found = SceneController.getVehicleNameListSearch(searchSWVersion)
        vehicleRows = Search.vehicleRows(found, idString.LID_PC_20303_07, false)
        vehicles.currentIndex = 0
        if (found.length > 0) {
            SceneController.setSelectedListVehicleName(found[0].vehicleName)
            deviceRows = Search.pickedDeviceRows(SceneController.getSWVersionList(found[0].vehicleName, searchSWVersion),
                                                 searchSWVersion)
            devices.currentIndex = deviceRows.length > 0 ? 0 : -1
        } else {
            deviceRows = []
        }
    }
    function accept() {
        var device = deviceRows[devices.currentIndex].name
        SceneController.nViewSelectedVehicleInfo = true
        SceneController.setDurationTime(false)
        SceneController.setSelectedDeviceName(device)
        UpdateSceneController.sendDebugLogD4(device)
        if (SceneController.sendSelectVehicleInfo()) {
            if (search.text !== "") search.text = ""
            SceneController.onSceneState(QmlSceneController.VEHICLEM,
                                         QmlSceneController.VMSS_VehicleInfoList + QmlSceneController.VMA_OK)
        }
    }
    function backHandler() {
        if (SceneController.nVehicleInfoChangeMode) {
            SceneController.nVehicleInfoChangeMode = false
            SceneController.sendCurrentViewMode(SceneIds.SCENE_VEHICLE_SELECT_INFO)
        } else {
            SceneController.sendGotoBack(sceneId)
        }
    }
    function reset() {
        search.text = ""
        typed("")
    }
    onPrimaryClicked: accept()
    Component.onCompleted: fillVehicles(SceneController.getVehicleNameList(""), true)

    Connections {
        target: SceneController
        function onVehicleModeSwListChanged(swModelList, deviceList, vehicleList, duplicateSWList) {
            page.log("[LIST] swList.length : " + swModelList.length + " " + deviceList.length + " "
                     + vehicleList.length + " " + duplicateSWList.length)
            page.duplicateList = Search.copyDuplicates(duplicateSWList)
            var text = search.text
            page.modelSwSearch = Search.searchTextKept(text, swModelList.length > 0)
            if (swModelList.length === 0) {
                page.suggestionRows = [{ name: idString.LID_PC_20303_07 }, { name: idString.LID_PC_20303_08 }]
            } else {
                page.suggestionRows = Search.suggestionRows(text, swModelList, deviceList, vehicleList,
                                                            page.duplicateList, Palette.brand(SceneController.nBrandColor))
            }
            // No suggestion is picked until the user picks one.
            suggestionList.currentIndex = -1
            page.nothingFound = swModelList.length === 0 && text !== ""
            if (page.nothingFound) {
                page.deviceRows = []
                page.vehicleRows = [{ name: idString.LID_PC_20303_07, value: "", isRegister: false }]
            } else if (text !== "") {
                page.fillVehicles(vehicleList, true)
            } else {
                page.fillVehicles(SceneController.getVehicleNameList(""), true)
            }
        }
        function onVehicleInfoChanged() { page.reset() }
        function onRegionChanged() { page.reset() }
        function onLanguageChanged() { page.reset() }
    }

    Row {
        anchors.fill: parent
        spacing: 24
        Column {
            width: (parent.width - 24) / 2
            height: parent.height
            spacing: 8
            // A long caption takes a second line rather than being cut.
            AppText {
                id: searchCaption
                width: parent.width
                role: "caption"
                color: Palette.textMuted
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                text: idString.LID_PC_20303_01
            }
            SearchList {
                id: search
                objectName: "vehicleSearch"
                width: parent.width
                height: parent.height - searchCaption.height - parent.spacing
                placeholder: idString.LID_PC_20303_03
                emptyText: idString.LID_PC_20303_07
                rows: page.vehicleRows
                list.objectName: "vehicleList"
                validator: RegularExpressionValidator { regularExpression: /[A-Za-z0-9\.\_]+/ }
                stepsToPage: suggestions.visible
                onStepped: {
                    suggestionList.currentIndex = Search.steppedIndex(suggestionList.currentIndex, delta,
                                                                      suggestionList.count)
                    page.pickSuggestion(suggestionList.currentIndex)
                }
                onEdited: page.typed(text)
                onPicked: { vehicles.currentIndex = index; page.fillDevices(index) }
                Component.onCompleted: list.currentIndexChanged.connect(function () {
                    if (!suggestions.visible && list.activeFocus) page.fillDevices(list.currentIndex)
                })
            }
        }
        Column {
            width: (parent.width - 24) / 2
            height: parent.height
            spacing: 8
            // As high as the caption beside it, so that both lists start level.
            AppText {
                width: parent.width
                height: searchCaption.height
                role: "caption"
                color: Palette.textMuted
                text: idString.LID_PC_20000_03
            }
            SearchList {
                id: deviceSearch
                objectName: "deviceChoice"
                width: parent.width
                height: parent.height - searchCaption.height - parent.spacing
                searchShown: false
                emptyText: idString.LID_PC_20000_04
                rows: page.deviceRows
                list.objectName: "deviceList"
                onPicked: devices.currentIndex = index
            }
        }
    }
    // The suggestions over the vehicle list while the user types.
    Rectangle {
        id: suggestions
        objectName: "suggestions"
        visible: false
        anchors.left: parent.left
        y: searchCaption.height + 8 + 44 + 4
        width: (parent.width - 24) / 2
        height: Math.min(suggestionList.contentHeight + 4, 240)
        radius: 6
        color: Palette.surface
        border.color: Palette.brand(SceneController.nBrandColor)
        ListView {
            id: suggestionList
            objectName: "suggestionList"
            anchors.fill: parent
            anchors.margins: 2
            clip: true
            model: page.suggestionRows
            currentIndex: -1
            delegate: AppText {
                objectName: "suggestion" + index
                width: ListView.view.width
                height: 40
                leftPadding: 16
                rightPadding: 16
                verticalAlignment: Text.AlignVCenter
                textFormat: modelData.modelSwVersion !== undefined ? Text.StyledText : Text.PlainText
                text: modelData.name
                MouseArea {
                    anchors.fill: parent
                    enabled: modelData.modelSwVersion !== undefined
                    onClicked: page.pickSuggestion(index)
                }
            }
        }
    }
    property alias vehicles: search.list
    property alias devices: deviceSearch.list
}
