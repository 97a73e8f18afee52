.pragma library

// When the user last tried a run's failure again ("" when the run has not been tried again), shared
// by every page and popup: the failure popup that follows says when it was tried, so a retry that
// fails at once is seen to have been made.
var at = ""

function mark() {
    at = Qt.formatTime(new Date(), "hh:mm:ss")
}

function clear() {
    at = ""
}
