// Online maps (US and EU): the map area kept on the car for driving without a connection. The list
// filters as the user types; the area saved last time is highlighted.
import QtQuick 2.15
import QmlSceneController 1.0
import "../components"

PageFrame {
    id: page
    step: 2
    title: idString.LID_PC_10800_01
    message: idString.LID_PC_10800_02
    primaryText: idString.LID_PC_10000_14
    secondaryText: idString.LID_PC_10000_13
    primaryEnabled: areas.currentIndex >= 0
    initialFocus: areas

    function rowsOf(list) {
        return list.map(function (item) {
            return { name: item.subRegionName + item.FileSize, item: item }
        })
    }
    function confirm() {
        var item = areas.rows[areas.currentIndex].item
        SceneController.nSelectDownloadSWSubRegion = SceneController.nDownloadSW
        SceneController.nSelectSubRegionName = item.subRegionName
        SceneController.nSelectSubRegionNumber = String(item.subRegionNumber)
        SceneController.setDownloadMapFileList()
        SceneController.setSelectedSubRegionCode(item.subRegionCode, false)
        SceneController.sendCurrentViewMode(SceneIds.SCENE_VEHICLE_SELECT_INFO)
    }
    onPrimaryClicked: confirm()
    onSecondaryClicked: SceneController.sendGotoBack(sceneId)

    SearchList {
        id: areas
        objectName: "subRegionList"
        width: Math.min(parent.width, 720)
        height: parent.height
        placeholder: idString.LID_PC_10800_03
        emptyText: idString.LID_PC_10800_04
        onEdited: rows = rowsOf(SceneController.getSubRegionNameFilterList(text))
        onPicked: currentIndex = index
        Component.onCompleted: {
            rows = rowsOf(SceneController.getSubRegionNameAllList())
            var saved = SceneController.getSelectedSubRegionCode()
            for (var i = 0; i < rows.length; ++i)
                if (saved !== "" && rows[i].item.subRegionCode === saved) currentIndex = i
        }
    }
}
