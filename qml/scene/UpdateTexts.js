.pragma library

// The texts of the download and copy pages: the amount, speed and remaining-time lines built from
// the update pages' controller (nReceiveSize and nTotalSize in MB, nDownloadSpeed in MB/s,
// nDownRemainTime in seconds). The pages pass the translated texts in `texts`:
//   sizeLabel, speedLabel, remainLabel            the lines' labels
//   downloading, extracting, copying              the phase names, the amount line's heading
//   allDownloaded                                 the speed once everything is downloaded
//   calculating, minutes, seconds, thirtyOrMore   the remaining time's words
//   kilobytes, megabytes                          the units' short names
//   number(value, decimals)                       a number as the language writes it
//   waitingForServer                              the speed line while no byte comes

var STATUS_STARTED = 1
var STATUS_DOWNLOADING = 2
var STATUS_PAUSE = 3
var STATUS_RESUMED = 4
var STATUS_DOWNLOAD_DONE = 6
var STATUS_UNZIP = 7
var STATUS_UNZIPPED = 8
var STATUS_COPY = 9
var STATUS_COMPLETE = 10
// A wait for the server this long says for how long nothing has come and what the user can do.
var WAIT_NOTICE_SECONDS = 10

// One line of a page: the label, then the value, which reads left to right (figures and their
// units in their order) also beside a right-to-left label.
function line(label, value) {
    return label + ": \u200E" + value
}

// The download page leaves its lines as they are while the download is paused.
function redraws(status) {
    return status !== STATUS_PAUSE
}

// The phase of the run's status: 0 downloading, 1 unpacking (and all unpacked), 2 copying (and
// complete).
function phaseOf(status) {
    if (status === STATUS_UNZIP || status === STATUS_UNZIPPED)
        return 1
    if (status === STATUS_COPY || status === STATUS_COMPLETE)
        return 2
    return 0
}

// The name of a phase: the progress heading and the amount line's heading.
function phaseName(phase, texts) {
    return [texts.downloading, texts.extracting, texts.copying][Math.max(0, Math.min(2, phase))]
}

// "received / total (MB)", both whole numbers.
function amountText(received, total, texts) {
    return texts.number(Math.floor(received), 0) + " / " + texts.number(Math.floor(total), 0) + " (" + texts.megabytes + ")"
}

// The speed: kilobytes below 1 MB/s (after rounding to one decimal), else MB/s with one decimal;
// the all-downloaded text once everything is downloaded.
function speedText(speed, status, texts) {
    if (status === STATUS_DOWNLOAD_DONE)
        return texts.allDownloaded
    var tenths = Math.round(speed * 10) / 10
    if (tenths < 1)
        return texts.number(Math.round(speed * 1000), 0) + " " + texts.kilobytes + "/s"
    return texts.number(tenths, tenths === Math.round(tenths) ? 0 : 1) + " " + texts.megabytes + "/s"
}

// Whether the download waits for the server: the run is downloading and no byte came for a while
// (the run then reports a speed of 0).
function waitsForServer(status, speed) {
    var downloading = status === STATUS_STARTED || status === STATUS_DOWNLOADING || status === STATUS_RESUMED
    return downloading && speed <= 0
}

// The remaining time: "calculating" while nothing is known before the end, "30 minutes or more",
// whole minutes from one minute on, else whole seconds.
function remainingText(seconds, progress, texts) {
    if (seconds <= 0 && progress < 100)
        return texts.calculating
    var minutes = seconds / 60.0
    if (minutes >= 30)
        return texts.thirtyOrMore
    if (minutes >= 1)
        return texts.number(Math.round(minutes), 0) + " " + texts.minutes
    return texts.number(Math.round(seconds), 0) + " " + texts.seconds
}

// A time gone by: whole seconds below a minute, else whole minutes.
function elapsedText(seconds, texts) {
    if (seconds < 60)
        return texts.number(Math.floor(seconds), 0) + " " + texts.seconds
    return texts.number(Math.floor(seconds / 60), 0) + " " + texts.minutes
}
