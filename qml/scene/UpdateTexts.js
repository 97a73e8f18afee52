.pragma library

// The texts of the download and copy pages: the amount, speed and remaining-time lines built from
// the update pages' controller (nReceiveSize and nTotalSize in MB, nDownloadSpeed in MB/s,
// nDownRemainTime in seconds). The pages pass the translated texts in `texts`:
//   sizeLabel, speedLabel, remainLabel            the lines' labels
//   downloading, extracting, copying              the amount line's heading by status
//   allDownloaded                                 the speed once everything is downloaded
//   calculating, minutes, seconds, thirtyOrMore   the remaining time's words
//   waitingForServer                              the speed line while no byte comes

var STATUS_STARTED = 1
var STATUS_DOWNLOADING = 2
var STATUS_PAUSE = 3
var STATUS_RESUMED = 4
var STATUS_DOWNLOAD_DONE = 6
var STATUS_UNZIP = 7
var STATUS_COPY = 9

// One line of a page: "▶ " (mirrored "◀ ") on the plain pages, none on the "_new" ones.
function line(label, value, plainPage, mirrored) {
    var marker = plainPage ? (mirrored ? "◀ " : "▶ ") : ""
    return marker + label + ": " + value
}

// The download page leaves its lines as they are while the download is paused.
function redraws(status) {
    return status !== STATUS_PAUSE
}

// The amount line's heading for the run's status.
function amountHeading(status, texts) {
    if (status === STATUS_UNZIP)
        return texts.extracting
    if (status === STATUS_COPY)
        return texts.copying
    return texts.downloading
}

// "received / total (MB)", both whole numbers.
function amountText(received, total) {
    return Math.floor(received) + " / " + Math.floor(total) + " (MB)"
}

// The speed: kilobytes below 1 MB/s (after rounding to one decimal), else MB/s with one decimal;
// the all-downloaded text once everything is downloaded.
function speedText(speed, status, texts) {
    if (status === STATUS_DOWNLOAD_DONE)
        return texts.allDownloaded
    var tenths = Math.round(speed * 10) / 10
    if (tenths < 1)
        return Math.round(speed * 1000) + " KB/s"
    return tenths + " MB/s"
}

// Whether the download waits for the server: the run is downloading and no byte came for a while
// (the run then reports a speed of 0).
function waitsForServer(status, speed) {
    var downloading = status === STATUS_STARTED || status === STATUS_DOWNLOADING || status === STATUS_RESUMED
    return downloading && speed <= 0
}

// The remaining time: "calculating" while nothing is known below 90 %, "30 minutes or more",
// whole minutes from one minute on, else whole seconds.
function remainingText(seconds, progress, texts) {
    if (seconds <= 0 && progress < 90)
        return texts.calculating
    var minutes = seconds / 60.0
    if (minutes >= 30)
        return texts.thirtyOrMore
    if (minutes >= 1)
        return Math.round(minutes) + " " + texts.minutes
    return Math.round(seconds) + " " + texts.seconds
}
