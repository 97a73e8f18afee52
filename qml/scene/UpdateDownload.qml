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
                                   || status === UpdateTexts.STATUS_PAUSE
    // Paused or waiting for the server, the page shows that in place of a speed and a time.
    readonly property bool waiting: !paused && UpdateTexts.waitsForServer(status, UpdateSceneController.nDownloadSpeed)
    // For how long nothing has come while waiting for the server, in whole seconds: since the
    // amount last grew, or since the run (re)started.
    property double lastArrival: Date.now()
    property double lastReceived: -1
    property int waitedSeconds: 0
    function countWait() { waitedSeconds = Math.floor((Date.now() - lastArrival) / 1000) }
    onWaitingChanged: countWait()
    Timer {
        running: page.waiting
        interval: 1000
        repeat: true
        onTriggered: page.countWait()
    }
    readonly property bool done: status >= 10
    // The copy page while the drive is formatted (the format flow shows it with the run begun) and
    // the run is prepared after it; the run starts by itself once the format is done.
    property bool startClicked: false
    readonly property bool formatting: copyPage && status === UpdateTexts.STATUS_STARTED && !startClicked
    // The copy page waits for Start only while nothing runs.
    readonly property bool ready: copyPage && !RunControl.running(status) && !done
    // Read again each time the page is shown: the run may be another vehicle's onto another target.
    readonly property bool toDrive: shownCount, SceneController.getSelectedDiskIndex() > 0
    property int status: UpdateSceneController.nUpdateStatus
    property int shownProgress: 0
    property int shownPhase: -1
    property string amount
    property string speed
    property string remaining
    property bool completeStamped: false

    title: shownCount, SceneController.getSelectedDeviceName()
    message: shownCount, infoLine()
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
    // The phase on show: the page moves forward through the phases only, and its heading, bar and
    // amounts are that phase's.
    function phaseName() {
        return formatting ? texts.formatting : UpdateTexts.phaseName(shownPhase, texts.all)
    }
    // The bar never goes back within a phase; `reported` is the phase of a copy report.
    function showProgress(percent, reported) {
        var phase = Math.max(shownPhase, reported !== undefined ? reported : UpdateTexts.phaseOf(status))
        if (phase !== shownPhase) {
            shownPhase = phase
            shownProgress = 0
            // The copy page's copy lines come with the copy reports, not the earlier phase's figures.
            if (copyPage && phase === 2) amount = speed = remaining = ""
        }
        // The copy page takes its copy progress from the copy reports.
        if (copyPage && phase === 2 && reported === undefined) return
        shownProgress = Math.max(shownProgress, Math.max(0, Math.min(100, percent)))
        if (shownProgress >= 100 && phase === 0 && !completeStamped) {
            completeStamped = true
            SceneController.setCompleteDownloadCrateAtTime()
        }
    }
    function redraw() {
        // The copy reports write the lines once copying has begun.
        if (!UpdateTexts.redraws(status) || (copyPage && shownPhase === 2)) return
        amount = UpdateTexts.line(phaseName(),
                                  UpdateTexts.amountText(UpdateSceneController.nReceiveSize, UpdateSceneController.nTotalSize, texts.all))
        speed = UpdateTexts.line(texts.all.speedLabel, UpdateTexts.speedText(UpdateSceneController.nDownloadSpeed, status, texts.all))
        remaining = UpdateTexts.line(texts.all.remainLabel,
                                     UpdateTexts.remainingText(UpdateSceneController.nDownRemainTime, shownProgress, texts.all))
    }
    function startDownload() {
        RetryMark.clear()
        UpdateSceneController.sendDownloadStart(0)
        SceneController.setStartDownloadCrateAtTime()
    }
    function pause() {
        if (copyPage) {
            if (UpdateSceneController.nCopyPauseState) return
            UpdateSceneController.onUpdatePageSceneState(SceneIds.SCENE_PORTABLE_DEVICE_COPY,
                                                         QmlSceneController.UMA_PortableFileCopyPause)
            SceneController.sendCurrentViewMode(SceneIds.SCENE_PORTABLE_DEVICE_PAUSE)
        } else {
            UpdateSceneController.sendDownloadPause()
            SceneController.sendCurrentViewMode(SceneIds.SCENE_UPDATE_PAUSE)
        }
    }
    function resume() {
        if (toDrive && !SceneController.existSelectedDrive()) {
            SceneController.sendCurrentViewMode(SceneIds.SCENE_PORTABLE_DEVICE_COPY_REMOVE_ERROR)
            return
        }
        if (copyPage)
            UpdateSceneController.onUpdatePageSceneState(SceneIds.SCENE_PORTABLE_DEVICE_COPY,
                                                         QmlSceneController.UMA_PortableFileCopyResume)
        if (!copyPage || status < UpdateTexts.STATUS_DOWNLOAD_DONE) {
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
        showProgress(UpdateSceneController.nDownloadPrograss)
        redraw()
        // The copy page has seen the end of its run (written after this change has been handled).
        if (copyPage && status === 10) Qt.callLater(function() { UpdateSceneController.nUpdateStatus = 11 })
    }
    Component.onCompleted: {
        showProgress(UpdateSceneController.nDownloadPrograss)
        redraw()
        if (!copyPage) SceneController.chkDoAndStartDownloadScene()
    }

    Connections {
        target: UpdateSceneController
        function onDownloadPrograssChanged() {
            page.showProgress(UpdateSceneController.nDownloadPrograss)
            page.redraw()
        }
        function onReceiveSizeChanged() {
            // The feed repeats the amount it had: only a larger one is something that came.
            if (UpdateSceneController.nReceiveSize !== page.lastReceived) {
                page.lastReceived = UpdateSceneController.nReceiveSize
                page.lastArrival = Date.now()
            }
            page.redraw()
        }
        function onDownloadSpeedChanged() { page.redraw() }
        function onDownRemainTimeChanged() { page.redraw() }
        // The drive was formatted and what was downloaded before is kept: the download goes on.
        function onFormatStateChanged() { if (!UpdateSceneController.nFormatState) page.startDownload() }
        // The format found nothing to keep: the copy page starts its phases anew.
        function onInitPortableUpdateStatus() {
            page.startClicked = false
            page.shownPhase = -1
            page.shownProgress = 0
        }
    }
    Connections {
        target: SceneController
        enabled: page.copyPage
        function onPortableFileCopyProgressBar(received, total, speed, progress, remain) {
            if (received <= 0) UpdateSceneController.nCopyRemainTime = 0
            // Nothing copied yet: the page stays on the download and unpacking.
            if (received <= 0 || total <= 0) return
            page.showProgress(progress, 2)
            page.amount = UpdateTexts.line(texts.all.copying, UpdateTexts.amountText(received, total, texts.all))
            page.speed = UpdateTexts.line(texts.all.speedLabel, UpdateTexts.speedText(speed, UpdateTexts.STATUS_COPY, texts.all))
            page.remaining = UpdateTexts.line(texts.all.remainLabel, UpdateTexts.remainingText(remain, progress, texts.all))
        }
    }

    ProgressPanel {
        objectName: "downloadProgress"
        width: parent.width
        phase: page.ready ? texts.ready : page.paused ? texts.paused : page.phaseName()
        progress: page.formatting ? 0 : page.shownProgress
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
