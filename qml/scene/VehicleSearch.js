.pragma library

// The search field of the vehicle list page: the suggestion rows built from the scene controller's
// vehicleModeSwListChanged lists, and the vehicle and device rows the page fills from them.
// Versions, model, vehicle and device names come from the server: a suggestion row shows them
// inside rich text (escaped here); every other row is shown as plain text by the page.

// The text without '.' and '_', as the suggestions compare it.
function withoutSeparators(text) {
    return String(text).replace(/[._]/g, "")
}

// `text` as rich text that shows exactly these characters.
function escapeMarkup(text) {
    return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
                       .replace(/"/g, "&quot;").replace(/'/g, "&#39;")
}

// A vehicle name as the list shows it: the part behind its first '_'.
function shownVehicleName(vehicleName) {
    var name = String(vehicleName)
    var cut = name.indexOf("_")
    return cut < 0 ? name : name.substring(cut + 1)
}

// How many characters at the beginning of `version` the typed text covers.
function highlightedLength(typed, version) {
    var search = withoutSeparators(typed)
    var compared = withoutSeparators(version)
    if (search.length >= compared.length)
        return version.length
    var enough = /\s/.test(compared) ? search.length + 1 : search.length
    var length = Math.min(search.length, version.length)
    while (length < version.length) {
        var beginning = withoutSeparators(version.substring(0, length))
        if (beginning === search || beginning.length >= enough)
            break
        ++length
    }
    return length
}

// The rich text of a suggestion row: the covered beginning in the brand colour, then the rest.
function suggestionText(brandColor, typed, version) {
    var text = String(version)
    var covered = highlightedLength(typed, text)
    return "<font color=\"" + escapeMarkup(brandColor) + "\">" + escapeMarkup(text.substring(0, covered))
           + "</font>" + escapeMarkup(text.substring(covered))
}

// The page's copy of DuplicateSWList, with the flag the suggestions set.
function copyDuplicates(duplicateSWList) {
    var copy = []
    for (var i = 0; i < duplicateSWList.length; ++i) {
        var entry = duplicateSWList[i]
        copy.push({ SWVersion: String(entry.SWVersion), vehicleName: String(entry.vehicleName),
                    isRegister: entry.isRegister === true, device: String(entry.device),
                    modelName: String(entry.modelName), isAppend: false })
    }
    return copy
}

// Marks the first entry of `duplicates` that names `device`; false when none does.
function markDuplicateDevice(duplicates, device) {
    for (var i = 0; i < duplicates.length; ++i) {
        if (duplicates[i].device === device) {
            duplicates[i].isAppend = true
            return true
        }
    }
    return false
}

function isAppendedDevice(duplicates, device) {
    for (var i = 0; i < duplicates.length; ++i)
        if (duplicates[i].device === device && duplicates[i].isAppend)
            return true
    return false
}

function isWholeModelName(duplicates, text) {
    for (var i = 0; i < duplicates.length; ++i)
        if (duplicates[i].modelName === text)
            return true
    return false
}

// The suggestion rows {name, value, modelSwVersion} for the typed text and the four lists of
// vehicleModeSwListChanged, sorted by text, each text once; sets isAppend in `duplicates`.
function suggestionRows(typed, swModelList, deviceList, vehicleList, duplicates, brandColor) {
    var candidates = []
    for (var i = 0; i < swModelList.length; ++i) {
        var version = String(swModelList[i])
        candidates.push({ name: suggestionText(brandColor, typed, version), version: version,
                          device: String(deviceList[i]),
                          vehicleName: vehicleList[i] ? String(vehicleList[i].vehicleName) : "" })
    }
    candidates.sort(function (a, b) { return a.version < b.version ? -1 : a.version > b.version ? 1 : 0 })

    var rows = []
    var last = ""
    for (var k = 0; k < candidates.length; ++k) {
        var candidate = candidates[k]
        if (candidate.version === last)
            continue
        var shown = !markDuplicateDevice(duplicates, candidate.device)
                    || (isAppendedDevice(duplicates, candidate.device) && isWholeModelName(duplicates, candidate.version))
        if (shown) {
            rows.push({ name: candidate.name, value: candidate.device, modelSwVersion: candidate.version })
            last = candidate.version
        }
    }
    return rows
}

// What the page keeps of the typed text: without '.' and '_' when something was found, else as typed.
function searchTextKept(typed, found) {
    return found ? withoutSeparators(typed) : String(typed)
}

// The search text of a picked suggestion: its plain text without its first blank.
function pickedSearchText(modelSwVersion) {
    return String(modelSwVersion).replace(" ", "")
}

// The suggestion picked by Up (step -1) or Down (step 1), staying within the list.
function steppedIndex(current, step, count) {
    if (count <= 0)
        return -1
    return Math.max(0, Math.min(count - 1, current + step))
}

// Vehicle rows {name, value, isRegister} from a list of {vehicleName, isRegister}; an empty list
// gives the one unregistered row `emptyText`. With `skipRepeated` a row whose shown name equals
// that of the row before it is left out.
function vehicleRows(vehicles, emptyText, skipRepeated) {
    if (!vehicles || vehicles.length === 0)
        return [{ name: String(emptyText), value: "", isRegister: false }]
    var rows = []
    for (var i = 0; i < vehicles.length; ++i) {
        var shown = shownVehicleName(vehicles[i].vehicleName)
        if (skipRepeated && rows.length > 0 && rows[rows.length - 1].name === shown)
            continue
        rows.push({ name: shown, value: String(vehicles[i].vehicleName), isRegister: vehicles[i].isRegister === true })
    }
    return rows
}

// Device rows {name, isRegister} from getDeviceNameList.
function deviceRows(devices) {
    var rows = []
    for (var i = 0; i < devices.length; ++i)
        rows.push({ name: String(devices[i].deviceName), isRegister: devices[i].isRegister === true })
    return rows
}

// Device rows of getSWVersionList found by the picked text (as version or as model name).
function pickedDeviceRows(devices, searchText) {
    var rows = []
    for (var i = 0; i < devices.length; ++i)
        if (devices[i].SWVersion === searchText || devices[i].ModelName === searchText)
            rows.push({ name: String(devices[i].deviceName), isRegister: devices[i].isRegister === true })
    return rows
}
