// The root window. It shows the page of the scene the scene controller is on: screens on the page
// stack, the settings screen in the settings layer, popups over both. The notices run along the
// top, the version and the network state along the bottom.
import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Window 2.15
import QmlSceneController 1.0
import "components"
import "components/Palette.js" as Palette
import "components/RunControl.js" as RunControl

Window {
    id: home
    width: 1280
    height: 800
    minimumWidth: 1024
    minimumHeight: 640
    visible: true
    title: "Vantello"
    color: Palette.background

    // The popups on show, the top one last.
    property var popups: []
    // While a popup is up, only the top popup takes input: what lies behind it is disabled, so
    // neither Tab nor a click reaches it.
    readonly property bool popupShown: popups.length > 0 || serverError.visible
    // Set once a network check has answered.
    property bool networkChecked: false
    // The code of the server's own failure, shown in a popup when it changes.
    readonly property string serverErrorCode: SceneController.strError
    onServerErrorCodeChanged: serverError.visible = serverErrorCode !== ""

    Component.onCompleted: {
        QmlLogger.printQmlLog(QmlLogger.Info, "[QML]VtlHome", "shown")
        start.focusChoice()
    }
    // During a run the closing question decides (its Close stops the run); otherwise the window closes.
    onClosing: {
        if (RunControl.running(UpdateSceneController.nUpdateStatus)) {
            close.accepted = false
            SceneController.sendCurrentViewMode(SceneIds.SCENE_CLOSE_PROGRAM)
            return
        }
        if (UpdateSceneController.nTempFileDeleteCheck)
            SceneController.sendTempFolderDelete(false)
    }

    function log(text) {
        QmlLogger.printQmlLog(QmlLogger.Info, "[QML]VtlHome", text)
    }

    function topPage() {
        return pageStack.currentItem
    }

    function clearPages() {
        closePopups()
        settingsLayer.close()
        pageStack.clear()
        start.focusChoice()
    }

    // A page made from `url` for scene `id`, or null with the reason logged.
    function makeItem(url, id, parentItem) {
        var component = Qt.createComponent(url)
        if (component.status !== Component.Ready) {
            log("page " + url + " not loaded: " + component.errorString())
            return null
        }
        var item = component.createObject(parentItem, { "sceneId": id })
        if (!item) log("page " + url + " not made")
        return item
    }

    function openPopup(url, id) {
        var layer = settingsLayer.visible ? settingsLayer : popupLayer
        // A popup shown again takes the place of its earlier self; the loading popup gives way to
        // whatever comes after it.
        for (var i = popups.length - 1; i >= 0; --i) {
            if (popups[i].sceneId === id || popups[i].sceneId === SceneIds.SCENE_LOADING) {
                popups[i].destroy()
                popups.splice(i, 1)
            }
        }
        var item = makeItem(url, id, layer)
        if (!item) return
        item.objectName = "popup" + id
        item.anchors.fill = layer
        popups.push(item)
        item.enabled = Qt.binding(function () { return home.popups[home.popups.length - 1] === item })
        popupsChanged()
        item.forceActiveFocus()
    }

    function closeTopPopup() {
        if (popups.length === 0) return
        popups.pop().destroy()
        popupsChanged()
        if (popups.length > 0) popups[popups.length - 1].forceActiveFocus()
        else if (settingsLayer.visible) settingsLayer.item.forceActiveFocus()
        else if (topPage()) topPage().forceActiveFocus()
        else start.focusChoice()
    }

    function closePopups() {
        while (popups.length > 0)
            popups.pop().destroy()
        popupsChanged()
    }

    function showPage(url, id) {
        closePopups()
        settingsLayer.close()
        // Scenes that share a page (download and pause, copy and pause, the cancel questions) keep
        // the page and hand it the new scene; a page further down the stack comes back to the top.
        var found = pageStack.find(function (item) { return item.pageUrl === url })
        if (found) {
            if (found !== topPage()) pageStack.pop(found)
            found.sceneId = id
            found.forceActiveFocus()
            return
        }
        var item = pageStack.push(url, { "sceneId": id, "pageUrl": url, "objectName": "page" + id })
        if (!item) log("page " + url + " not loaded")
    }

    function replacePage(url, id) {
        closePopups()
        pageStack.replace(url, { "sceneId": id, "pageUrl": url, "objectName": "page" + id })
    }

    // The reaction to a new scene.
    function showScene() {
        var id = SceneController.nSceneID
        var url = SceneController.nSceneQmlAddress
        if (id === SceneIds.SCENE_HOME) {
            SceneController.sendBeforeSceneViewMode(SceneIds.SCENE_HOME)
            clearPages()
            return
        }
        if (url === "") {
            log("scene " + SceneController.getSceneNameQStr(id) + " has no page")
            return
        }
        if (url.indexOf("Settings.qml") >= 0) {
            closePopups()
            settingsLayer.open(url, id)
        } else if (url.indexOf("popup") >= 0) {
            openPopup(url, id)
        } else {
            showPage(url, id)
        }
    }

    function goBack() {
        var target = SceneController.nGotoBack
        var id = SceneController.nSceneID
        if (target === SceneIds.SCENE_HOME || target === SceneIds.SCENE_LOGIN) {
            SceneController.sendBeforeSceneViewMode(SceneIds.SCENE_HOME)
            clearPages()
        } else if (id === target) {
            log("Same Scene Back Key Press")
        } else if (id === SceneIds.SCENE_SETTINGS) {
            SceneController.sendBeforeSceneViewMode(SceneIds.SCENE_SETTINGS)
            settingsLayer.close()
        } else if (id === SceneIds.SCENE_CLOSE_PROGRAM) {
            if (SceneController.nBeforeSceneID === SceneIds.SCENE_HOME) {
                SceneController.sendBeforeSceneViewMode(SceneIds.SCENE_CLOSE_PROGRAM)
                clearPages()
            } else {
                // Through the controller, which learns that the closing question is answered.
                SceneController.closePopup()
            }
        } else if (SceneController.nSceneQmlAddress.indexOf("popup") >= 0) {
            openPopup(SceneController.nSceneQmlAddress, target)
        } else {
            replacePage(SceneController.nSceneQmlAddress, target)
        }
    }

    function onBackKey() {
        var top = popups.length > 0 ? popups[popups.length - 1] : topPage()
        if (top && typeof top.backHandler === "function") {
            top.backHandler()
            return
        }
        var id = SceneController.nSceneID
        if (id === SceneIds.SCENE_CLOSE_PROGRAM) {
            if (SceneController.nBeforeSceneID === SceneIds.SCENE_HOME) clearPages()
            // Through the controller, which learns that the closing question is answered.
            else SceneController.closePopup()
        } else if (id === SceneIds.SCENE_TEMPFILE_DELETE || id === SceneIds.SCENE_TEMPFILE_DELETE_INFO) {
            closeTopPopup()
        } else {
            SceneController.sendGotoBack(id)
        }
    }

    // A notification shown as its scene, unless that scene is already on show.
    function showNotice(id) {
        if (SceneController.nSceneID !== id) SceneController.sendCurrentViewMode(id)
    }

    Connections {
        target: SceneController
        function onSceneIdChanged() { home.showScene() }
        function onGotoBackChanged() { home.goBack() }
        function onBackClicked() { home.onBackKey() }
        function onClosingPopupRequested() { home.closeTopPopup() }
        function onNetworkStateChanged() {
            home.networkChecked = true
            if (SceneController.nNetworkState === 1) {
                SceneController.sendCurrentViewMode(SceneIds.SCENE_SETTINGS)
            } else {
                SceneController.settingErrorLogE1()
                SceneController.sendCurrentViewMode(SceneIds.SCENE_NETWORK_ERROR)
            }
        }
        function onSelectedVehicleinfoChanged() { home.showNotice(SceneIds.SCENE_VEHICLE_SELECT_INFO) }
        function onLoginVehicleInfoListChanged() { home.showNotice(SceneIds.SCENE_VEHICLE_SELECT) }
        function onOtherBrandVehicleinfoChanged() { home.showNotice(SceneIds.SCENE_OTHER_BRAND_VEHICLE_INFO) }
        function onNewMapChanged() { home.showNotice(SceneIds.SCENE_NEW_MAP) }
        function onSearchVersionChanged() { home.showNotice(SceneIds.SCENE_SEARCH_VERSION) }
        function onTopVehicleInfoChanged() { home.showNotice(SceneIds.SCENE_TOP_MODEL_VEHICLE) }
        function onNetworkInfoChanged() { home.showNotice(SceneIds.SCENE_NETWORK_INFO) }
        function onDownloadInfoChanged() { home.showNotice(SceneIds.SCENE_DOWNLOAD_INFO) }
        function onAuthenticatedVehicleChanged() { home.showNotice(SceneIds.SCENE_AUTHENTICATED_VEHICLE) }
        function onStoragePathChanged() { home.showNotice(SceneIds.SCENE_STORAGE_PATH) }
        function onLicenseChanged() { home.showNotice(SceneIds.SCENE_LICENSE) }
    }

    Item {
        id: root
        objectName: "homeRoot"
        anchors.fill: parent
        LayoutMirroring.enabled: SceneController.nLayoutMirroringEnabled
        LayoutMirroring.childrenInherit: true

        // Developer key sequences: the tuning start and the developer menu.
        DeveloperKeys {
            id: developerKeys
            objectName: "developerKeys"
        }
        // The QA screen-capture keys.
        ScreenCaptureKeys {}

        NoticeBar {
            id: notices
            width: parent.width
            enabled: !home.popupShown
        }

        // The start before any scene: the header with its settings button (the language can be
        // changed before a brand is chosen), the brand in its font and colour, what the program
        // does, and the brand choice that starts the sign-in. The current brand's button has the
        // focus.
        FocusScope {
            id: start
            objectName: "homeStart"
            anchors.fill: pageStack
            visible: pageStack.depth === 0 && !settingsLayer.visible
            enabled: !home.popupShown
            readonly property var brandNames: [idString.LID_PC_10100_01, idString.LID_PC_10100_02,
                                               idString.LID_PC_10100_03]
            function focusChoice() {
                if (!visible) return
                var button = brandButtons.itemAt(SceneController.nBrandType >= 0 && SceneController.nBrandType < 3
                                                 ? SceneController.nBrandType : 0)
                if (button) button.forceActiveFocus()
            }
            onVisibleChanged: focusChoice()
            AppHeader {
                id: startHeader
                width: parent.width
                // No step is reached before the brand.
                step: -1
            }
            Column {
                anchors.centerIn: parent
                anchors.verticalCenterOffset: startHeader.height / 2
                width: Math.min(parent.width - 64, 640)
                spacing: 32
                AppText {
                    objectName: "homeBrand"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: SceneController.nBrandType >= 0 && SceneController.nBrandType < 3
                          ? start.brandNames[SceneController.nBrandType] : "Vantello"
                    role: "title"
                    font.pixelSize: 48
                    color: Palette.brand(SceneController.nBrandColor)
                }
                AppText {
                    objectName: "homeIntro"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    maximumLineCount: 3
                    color: Palette.textMuted
                    text: idString.LID_PC_10100_04
                }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 16
                    Repeater {
                        id: brandButtons
                        model: 3
                        AppButton {
                            objectName: "homeBrandButton" + index
                            text: start.brandNames[index]
                            role: index === SceneController.nBrandType ? "primary" : "secondary"
                            onClicked: SceneController.selectBrand(index)
                        }
                    }
                }
            }
        }

        StackView {
            id: pageStack
            objectName: "pageStack"
            anchors.top: notices.bottom
            anchors.bottom: statusLine.top
            width: parent.width
            focus: true
            enabled: !home.popupShown
            pushEnter: null
            pushExit: null
            popEnter: null
            popExit: null
            replaceEnter: null
            replaceExit: null
        }

        // The settings screen over the page.
        Item {
            id: settingsLayer
            objectName: "settingsLayer"
            anchors.fill: pageStack
            visible: item !== null
            property Item item: null
            function open(url, id) {
                close()
                item = home.makeItem(url, id, settingsLayer)
                if (item) {
                    item.anchors.fill = settingsLayer
                    item.enabled = Qt.binding(function () { return !home.popupShown })
                    // The step strip shows the step of the page below (none over the start).
                    item.step = Qt.binding(function () {
                        var below = pageStack.currentItem
                        return below && below.step !== undefined ? below.step : -1
                    })
                    item.forceActiveFocus()
                }
            }
            function close() {
                if (item) item.destroy()
                item = null
            }
        }

        Rectangle {
            id: statusLine
            anchors.bottom: parent.bottom
            width: parent.width
            height: 28
            color: Palette.surface
            Rectangle { width: parent.width; height: 1; color: Palette.border }
            Row {
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                visible: home.networkChecked
                Rectangle {
                    width: 8; height: 8; radius: 4
                    anchors.verticalCenter: parent.verticalCenter
                    color: SceneController.nNetworkState === 1 ? Palette.success : Palette.error
                }
                AppText {
                    objectName: "networkState"
                    role: "caption"
                    color: Palette.textMuted
                    text: SceneController.nNetworkState === 1 ? idString.LID_PC_70001_01 : idString.LID_PC_70001_02
                }
            }
            AppText {
                objectName: "appVersion"
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                role: "caption"
                color: Palette.textMuted
                text: "\u200E" + SceneController.nAppVersion
            }
        }

        // Popups, over the page and the settings screen.
        Item {
            id: popupLayer
            objectName: "popupLayer"
            anchors.fill: parent
        }

        // What the server reported as a failure of its own.
        PopupFrame {
            id: serverError
            objectName: "serverErrorPopup"
            visible: false
            isError: true
            title: idString.LID_PC_70002_01
            message: idString.LID_PC_70002_02.arg(SceneController.strError)
            acceptText: idString.LID_PC_10000_09
            onAccepted: visible = false
            onVisibleChanged: if (visible) forceActiveFocus()
        }
    }
}
