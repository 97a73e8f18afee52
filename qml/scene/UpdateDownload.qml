// The run's page: the download and its pause, and, as the copy page, the run onto a drive and its
// pause: phase, progress, amounts, speed and time left, with pause, resume and stop. A deferred
// download starts once the page is on show. The copy page comes with the format of the drive, after
// which the run starts by itself; it offers Start only while nothing runs.
import QtQuick 2.15
import QmlSceneController 1.0
import "../components"
import "../components/Palette.js" as Palette
import "../components/RetryMark.js" as RetryMark
import "../components/RunControl.js" as RunControl
import "UpdateTexts.js" as UpdateTexts

PageFrame {
    id: page
    step: 3
    property bool copyPage: false
    readonly property bool paused: sceneId === SceneIds.SCENE_UPDATE_PAUSE || sceneId === SceneIds.SCENE_PORTABLE_DEVICE_PAUSE
                                   || status === RunStatus.PAUSED
    // Paused or waiting for the server, the page shows that in place of a speed and a time.
    readonly property bool waiting: !paused && UpdateTexts.waitsForServer(status, UpdateSceneController.nDownloadSpeed)
    // For how long nothing has come while waiting for the server, in whole seconds: since the
    // amount last grew, or since the run (re)started.
    property double lastArrival: Date.now()
    property double lastDone: -1
    property int waitedSeconds: 0
    function countWait() { waitedSeconds = Math.floor((Date.now() - lastArrival) / 1000) }
    onWaitingChanged: countWait()
    Timer {
        running: page.waiting
        interval: 1000
        repeat: true
        onTriggered: page.countWait()
    }
    // The copy page while the drive is formatted (the format flow shows it with the run begun) and
    // the run is prepared after it; the run starts by itself once the format is done.
    property bool startClicked: false
    readonly property bool formatting: copyPage && status === RunStatus.STARTED && !startClicked
    // The copy page waits for Start only while nothing runs.
    readonly property bool ready: copyPage && !RunControl.running(status) && !done
    readonly property bool done: status >= RunStatus.COMPLETE
    // Read again each time the page is shown: the run may be another vehicle's onto another target.
    readonly property bool toDrive: shownCount, SceneController.getSelectedDiskIndex() > 0
    property int status: UpdateSceneController.nUpdateStatus
    // The figures on show: one sample of the run, the phase it names with that phase's amounts,
    // percentage, speed and time left (UpdateSceneController.runProgress); no phase before the
    // run's first figures.
    readonly property var figures: UpdateSceneController.runProgress
    onFiguresChanged: {
        // The figures repeat the amount they had: only another one is something that came.
        if (figures.done !== lastDone) {
            lastDone = figures.done
            lastArrival = Date.now()
        }
    }
    readonly property int shownPhase: figures.phase
    readonly property int shownProgress: shownPhase >= 0 ? figures.percent : 0
    readonly property string amount: shownPhase >= 0 && figures.total > 0
                                     ? UpdateTexts.line(phaseName(), UpdateTexts.amountText(figures.done, figures.total, texts.all), texts.all)
                                     : ""
    readonly property string speed: figures.speed > 0
                                    ? UpdateTexts.line(texts.all.speedLabel,
                                                       UpdateTexts.speedText(figures.speed / UpdateTexts.MEGABYTE, status, texts.all), texts.all)
                                    : ""
    readonly property string remaining: shownPhase >= 0
                                        ? UpdateTexts.line(texts.all.remainLabel,
                                                           UpdateTexts.remainingText(figures.remain, shownProgress, texts.all), texts.all)
                                        : ""
    property bool completeStamped: false

    // The selected vehicle, read again each time the page is shown and each time another vehicle
    // is selected.
    title: shownCount, SceneController.strSelectedVehicleName, SceneController.getSelectedDeviceName()
    message: shownCount, SceneController.strSelectedVehicleName, infoLine()
    primaryText: ready ? idString.LID_PC_30002_07 : paused ? idString.LID_PC_30002_05 : idString.LID_PC_30002_06
    primaryEnabled: !done && !formatting && primaryArmed
    // The primary button changes its word with the run (Start, Pause, Resume): for a moment after a
    // change it takes no click, so a click meant for the earlier word never lands on the new one.
    property bool primaryArmed: true
    onPrimaryTextChanged: {
        primaryArmed = false
        primaryArming.restart()
    }
    Timer {
        id: primaryArming
        interval: 600
        onTriggered: page.primaryArmed = true
    }
    secondaryText: ready ? idString.LID_PC_10000_13 : idString.LID_PC_30002_01

    RunTexts { id: texts }

    function infoLine() {
        var parts = []
        var platform = SceneController.getPlatformName()
        if (platform !== "") parts.push(platform)
        var release = SceneController.getReleaseDate()
        if (release !== "") parts.push(release)
        var version = SceneController.getCurrSwVersion()
        if (version !== "") parts.push(version)
        return parts.join("  ·  ")
    }
    // The phase the figures are of; before the first ones, the run's status tells.
    function phaseName() {
        return formatting ? texts.formatting
                          : UpdateTexts.phaseName(shownPhase >= 0 ? shownPhase : UpdateTexts.phaseOf(status), texts.all)
    }
    onShownProgressChanged: {
        if (shownPhase === 0 && shownProgress >= 100 && !completeStamped) {
            completeStamped = true
            SceneController.setCompleteDownloadCrateAtTime()
        }
    }
    function startDownload() {
        RetryMark.clear()
        UpdateSceneController.sendDownloadStart(0)
        SceneController.setStartDownloadCrateAtTime()
    }
    // Pause holds the whole run, its copy onto the drive too; Resume goes on with it.
    function pause() {
        if (copyPage && UpdateSceneController.nCopyPauseState) return
        UpdateSceneController.onUpdatePageSceneState(copyPage ? SceneIds.SCENE_PORTABLE_DEVICE_COPY
                                                               : SceneIds.SCENE_UPDATE_DOWNLOAD,
                                                      QmlSceneController.UMA_PortableFileCopyPause)
        SceneController.sendCurrentViewMode(copyPage ? SceneIds.SCENE_PORTABLE_DEVICE_PAUSE
                                                     : SceneIds.SCENE_UPDATE_PAUSE)
    }
    function resume() {
        if (toDrive && !SceneController.existSelectedDrive()) {
            SceneController.sendCurrentViewMode(SceneIds.SCENE_PORTABLE_DEVICE_COPY_REMOVE_ERROR)
            return
        }
        // One resume: the run goes on with its copy and, when it was stopped, its download.
        if (copyPage) {
            UpdateSceneController.onUpdatePageSceneState(SceneIds.SCENE_PORTABLE_DEVICE_COPY,
                                                         QmlSceneController.UMA_PortableFileCopyResume)
        } else {
            UpdateSceneController.sendDownloadResume()
            SceneController.setStartDownloadCrateAtTime()
        }
        SceneController.sendCurrentViewMode(copyPage ? SceneIds.SCENE_PORTABLE_DEVICE_COPY
                                                     : SceneIds.SCENE_UPDATE_DOWNLOAD)
    }
    onPrimaryClicked: {
        if (ready) {
            startClicked = true
            startDownload()
        } else if (paused) {
            resume()
        } else {
            pause()
        }
    }
    onSecondaryClicked: {
        if (ready) SceneController.sendGotoBack(SceneIds.SCENE_VEHICLE_SELECT_INFO)
        else SceneController.sendCurrentViewMode(copyPage ? SceneIds.SCENE_PORTABLE_DEVICE_COPY_CANCEL
                                                          : SceneIds.SCENE_UPDATE_STOP_CHECK)
    }
    onStatusChanged: {
        lastArrival = Date.now()
        // The copy page has seen the end of its run (written after this change has been handled).
        if (copyPage && status === RunStatus.COMPLETE)
            Qt.callLater(function() { UpdateSceneController.nUpdateStatus = RunStatus.COMPLETE_SEEN })
    }
    Component.onCompleted: {
        if (!copyPage) SceneController.chkDoAndStartDownloadScene()
    }

    Connections {
        target: UpdateSceneController
        // The drive was formatted and what was downloaded before is kept: the download goes on.
        function onFormatStateChanged() { if (!UpdateSceneController.nFormatState) page.startDownload() }
        // The format found nothing to keep: the copy page waits for Start again.
        function onInitPortableUpdateStatus() { page.startClicked = false }
    }

    ProgressPanel {
        objectName: "downloadProgress"
        width: parent.width
        phase: page.ready ? texts.ready : page.paused ? texts.paused : page.phaseName()
        progress: page.ready || page.formatting ? 0 : page.shownProgress
        amount: page.ready || page.formatting ? "" : page.amount
        speed: page.ready || page.paused || page.formatting ? "" : page.waiting ? texts.all.waitingForServer : page.speed
        remaining: page.ready || page.paused || page.waiting || page.formatting ? "" : page.remaining
        // A wait that lasts: for how long nothing has come, and what the user can do.
        notice: page.waiting && page.waitedSeconds >= UpdateTexts.WAIT_NOTICE_SECONDS
                ? idString.LID_PC_30000_34.arg(UpdateTexts.elapsedText(page.waitedSeconds, texts.all)) : ""
        driveSafe: !page.toDrive || page.ready
        driveNote: !page.toDrive ? texts.computerOnly : page.ready ? texts.driveReady : texts.driveInUse
    }
}
