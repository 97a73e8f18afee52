.pragma library
.import QmlSceneController 1.0 as Controller

// The texts of the download and copy pages: the amount, speed and remaining-time lines built from
// the run's figures (the update pages' controller's runProgress: amounts in bytes, the speed in
// MB/s, the time left in seconds). The pages pass the translated texts in `texts`:
//   sizeLabel, speedLabel, remainLabel            the lines' labels
//   downloading, extracting, copying              the phase names, the amount line's heading
//   allDownloaded                                 the speed once everything is downloaded
//   calculating, minutes, seconds, thirtyOrMore   the remaining time's words
//   waitingForServer                              the speed line while no byte comes
// and the language's way with figures (domain/LocaleFormat):
//   number(value, decimals)                       a number as the language writes it
//   amount(value, decimals, unit)                 a data amount, unit "kilobytes", "megabytes" or "gigabytes"
//   quantity(figure, word)                        a written figure with a unit word ("5 minutes")
//   labelled(label, value)                        a label and its value ("Speed: 5 MB/s")

var Status = Controller.RunStatus
// A wait for the server this long says for how long nothing has come and what the user can do.
var WAIT_NOTICE_SECONDS = 10

// One line of a page: the label, then the value, which reads left to right (figures and their
// units in their order) also beside a right-to-left label.
function line(label, value, texts) {
    return texts.labelled(label, "\u200E" + value)
}

// The phase of the run's status: 0 downloading, 1 unpacking (and all unpacked), 2 copying (and
// complete).
function phaseOf(status) {
    if (status === Status.UNPACKING || status === Status.UNPACKED)
        return 1
    if (status === Status.COPYING || status === Status.COMPLETE)
        return 2
    return 0
}

// The name of a phase: the progress heading and the amount line's heading.
function phaseName(phase, texts) {
    return [texts.downloading, texts.extracting, texts.copying][Math.max(0, Math.min(2, phase))]
}

var MEGABYTE = 1048576
var GIGABYTE = 1024 * MEGABYTE

// "done / total MB" of a phase's `done` and `total` bytes: megabytes below 1 GB, else gigabytes,
// with as many decimals as keep a step of the figures within half a percent of the total, so that
// they tell the page's percentage within one point. The amount done is cut and the total rounded
// up: both read the same only once everything is done.
function amountText(done, total, texts) {
    var gigabytes = total >= GIGABYTE
    var whole = total / (gigabytes ? GIGABYTE : MEGABYTE)
    var decimals = whole >= 200 ? 0 : whole >= 20 ? 1 : whole >= 2 ? 2 : 3
    var steps = Math.pow(10, decimals)
    var totalSteps = Math.ceil(whole * steps - 1e-6)
    var doneSteps = done >= total ? totalSteps
                                  : Math.min(Math.floor(done / (gigabytes ? GIGABYTE : MEGABYTE) * steps + 1e-6),
                                             Math.max(0, totalSteps - 1))
    return texts.number(doneSteps / steps, decimals) + " / " + texts.amount(totalSteps / steps, decimals, gigabytes ? "gigabytes" : "megabytes")
}

// The speed: kilobytes below 1 MB/s (after rounding to one decimal), else MB/s with one decimal;
// the all-downloaded text once everything is downloaded.
function speedText(speed, status, texts) {
    if (status === Status.DOWNLOADED)
        return texts.allDownloaded
    var tenths = Math.round(speed * 10) / 10
    if (tenths < 1)
        return texts.amount(Math.round(speed * 1000), 0, "kilobytes") + "/s"
    return texts.amount(tenths, tenths === Math.round(tenths) ? 0 : 1, "megabytes") + "/s"
}

// Whether the download waits for the server: the run is downloading and no byte came for a while
// (the run then reports a speed of 0).
function waitsForServer(status, speed) {
    var downloading = status === Status.STARTED || status === Status.DOWNLOADING || status === Status.RESUMED
    return downloading && speed <= 0
}

// The remaining time: "calculating" while nothing is known before the end, "30 minutes or more",
// whole minutes from one minute on (rounded up: never less than what is left), else whole seconds.
function remainingText(seconds, progress, texts) {
    if (seconds <= 0 && progress < 100)
        return texts.calculating
    var minutes = seconds / 60.0
    if (minutes >= 30)
        return texts.thirtyOrMore
    if (minutes >= 1)
        return texts.quantity(texts.number(Math.ceil(minutes - 1e-9), 0), texts.minutes)
    return texts.quantity(texts.number(Math.ceil(seconds - 1e-9), 0), texts.seconds)
}

// A time gone by: whole seconds below a minute, else whole minutes.
function elapsedText(seconds, texts) {
    if (seconds < 60)
        return texts.quantity(texts.number(Math.floor(seconds), 0), texts.seconds)
    return texts.quantity(texts.number(Math.floor(seconds / 60), 0), texts.minutes)
}
