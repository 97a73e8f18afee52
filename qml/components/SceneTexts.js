.pragma library

// The popups that show a title, a message and up to two buttons, by scene id: the text ids and
// what each button does (see ScenePopup.qml).

var popups = {
    "14": { title: "LID_PC_10200_01", message: "LID_PC_10200_02", accept: "LID_PC_10000_11", onAccept: "login:7", reject: "LID_PC_10000_12", onReject: "close", error: true },
    "15": { title: "LID_PC_10204_01", message: "LID_PC_10204_02", accept: "LID_PC_10000_09", onAccept: "close", error: true },
    "16": { title: "LID_PC_10204_03", message: "LID_PC_10204_04", accept: "LID_PC_10000_09", onAccept: "close", error: true },
    "17": { title: "LID_PC_10204_05", message: "LID_PC_10204_06", accept: "LID_PC_10000_09", onAccept: "close", error: true },
    "18": { title: "LID_PC_10205_01", message: "LID_PC_10205_02", accept: "LID_PC_10000_09", onAccept: "close", error: true },
    "19": { title: "LID_PC_10205_03", message: "LID_PC_10205_04", accept: "LID_PC_10000_12", onAccept: "close", error: true },
    "20": { title: "LID_PC_10300_01", message: "LID_PC_10300_02", accept: "LID_PC_10000_11", onAccept: "login:7", reject: "LID_PC_10000_12", onReject: "close", error: true },
    "21": { title: "LID_PC_10300_03", message: "LID_PC_10300_04", accept: "LID_PC_10000_09", onAccept: "close", error: true },
    "9": { title: "LID_PC_70002_03", message: "LID_PC_70002_04", accept: "LID_PC_10000_09", onAccept: "close", error: true },
    "33": { title: "LID_PC_70002_05", message: "LID_PC_70002_06", accept: "LID_PC_70000_01", onAccept: "quit", error: true },
    "75": { title: "LID_PC_70100_01", message: "LID_PC_70100_02", accept: "LID_PC_10000_09", onAccept: "close", error: true },
    "83": { title: "LID_PC_70100_03", message: "LID_PC_70100_04", accept: "LID_PC_10000_09", onAccept: "close", error: true },
    "91": { title: "LID_PC_70002_01", message: "LID_PC_70200_01", accept: "LID_PC_70000_01", onAccept: "quit", error: true },
    "92": { title: "LID_PC_70002_01", message: "LID_PC_70300_01", accept: "LID_PC_70000_01", onAccept: "quit", error: true },
    "57": { title: "LID_PC_20701_01", message: "LID_PC_20701_02", accept: "LID_PC_10000_09", onAccept: "close", error: true },
    "58": { title: "LID_PC_20701_03", message: "LID_PC_20701_04", accept: "LID_PC_30002_02", onAccept: "vehicle:911", reject: "LID_PC_10000_10", onReject: "close", error: false },
    "59": { title: "LID_PC_20702_01", message: "LID_PC_20702_02", accept: "LID_PC_10000_09", onAccept: "close", error: true },
    "60": { title: "LID_PC_20702_03", message: "LID_PC_20702_04", accept: "LID_PC_10000_09", onAccept: "close", error: true },
    "61": { title: "LID_PC_20703_01", message: "LID_PC_20703_02", accept: "LID_PC_10000_09", onAccept: "close", error: true },
    "62": { title: "LID_PC_20703_03", message: "LID_PC_20703_04", accept: "LID_PC_10000_09", onAccept: "close", error: true },
    "63": { title: "LID_PC_20704_01", message: "LID_PC_20704_03", accept: "LID_PC_10000_09", onAccept: "close", error: true },
    "54": { title: "LID_PC_20601_01", message: "LID_PC_20601_05", accept: "LID_PC_10000_09", onAccept: "close", error: true },
    "55": { title: "LID_PC_20600_01", message: "LID_PC_20600_04", accept: "LID_PC_10000_09", onAccept: "close", error: true },
    "56": { title: "LID_PC_20602_01", message: "LID_PC_20602_02", accept: "LID_PC_10000_09", onAccept: "close", error: true },
    "200": { title: "LID_PC_40106_01", message: "LID_PC_40106_02", accept: "LID_PC_10000_09", onAccept: "saveFolderModify", error: true },
    "201": { title: "LID_PC_40107_01", message: "LID_PC_40107_02", accept: "LID_PC_10000_09", onAccept: "close", error: true },
    "26": { title: "LID_PC_30200_01", message: "LID_PC_30200_02", accept: "LID_PC_10000_11", onAccept: "update:47", reject: "LID_PC_30002_01", onReject: "update:49", error: true },
    "88": { title: "LID_PC_30200_03", message: "LID_PC_30200_04", accept: "LID_PC_10000_11", onAccept: "update:47", reject: "LID_PC_30002_01", onReject: "update:49", error: true },
    "49": { title: "LID_PC_30200_05", message: "LID_PC_30200_06", accept: "LID_PC_10000_09", onAccept: "vehicle:1600", error: false },
    "50": { title: "LID_PC_30300_01", message: "LID_PC_30300_02", accept: "LID_PC_10000_11", onAccept: "update:45", reject: "LID_PC_30002_01", onReject: "update:43", error: true },
    "51": { title: "LID_PC_30300_03", message: "LID_PC_30300_04", accept: "LID_PC_10000_09", onAccept: "scene:3", error: true },
    "52": { title: "LID_PC_30300_05", message: "LID_PC_30300_06", accept: "LID_PC_10000_11", onAccept: "update:47", reject: "LID_PC_30002_01", onReject: "update:49", error: true },
    "53": { title: "LID_PC_30300_07", message: "LID_PC_30300_08", accept: "LID_PC_10000_11", onAccept: "update:47", reject: "LID_PC_30002_01", onReject: "update:49", error: true },
    "77": { title: "LID_PC_30301_01", message: "LID_PC_30301_02", accept: "LID_PC_10000_09", onAccept: "update:48", error: true },
    "84": { title: "LID_PC_30301_03", message: "LID_PC_30301_04", accept: "LID_PC_10000_11", onAccept: "update:45", reject: "LID_PC_30002_01", onReject: "update:43", error: true },
    "85": { title: "LID_PC_30301_05", message: "LID_PC_30301_06", accept: "LID_PC_10000_11", onAccept: "update:45", reject: "LID_PC_30002_01", onReject: "update:43", error: true },
    "86": { title: "LID_PC_30301_07", message: "LID_PC_30301_08", accept: "LID_PC_10000_11", onAccept: "update:45", reject: "LID_PC_30002_01", onReject: "update:43", error: true },
    "76": { title: "LID_PC_30002_03", message: "LID_PC_30002_04", accept: "LID_PC_10000_09", onAccept: "scene:3", error: false },
    "40106": { title: "LID_PC_40106_01", message: "LID_PC_40106_03", accept: "LID_PC_10000_09", onAccept: "openStorageFolder", error: true },
    "40107": { title: "LID_PC_40107_01", message: "LID_PC_40107_03", accept: "LID_PC_10000_09", onAccept: "openStorageFolder", error: true },
    "39": { title: "LID_PC_40108_01", message: "LID_PC_40108_02", accept: "LID_PC_10000_09", onAccept: "scene:8", error: false },
    "66": { title: "LID_PC_20705_01", message: "LID_PC_20705_02", accept: "LID_PC_10000_09", onAccept: "update:48", reject: "LID_PC_10000_10", onReject: "close", error: false },
    "67": { title: "LID_PC_20705_03", message: "LID_PC_20705_04", accept: "LID_PC_10000_09", onAccept: "update:48", reject: "LID_PC_10000_10", onReject: "close", error: false },
    "68": { title: "LID_PC_20705_05", message: "LID_PC_20705_07", accept: "LID_PC_10000_09", onAccept: "update:48", reject: "LID_PC_10000_10", onReject: "close", error: false },
    "69": { title: "LID_PC_20705_09", message: "LID_PC_20705_10", accept: "LID_PC_10000_09", onAccept: "update:48", reject: "LID_PC_10000_10", onReject: "close", error: false },
    "5": { title: "LID_PC_20700_02", message: "LID_PC_20700_03", accept: "LID_PC_20700_01", onAccept: "format", reject: "LID_PC_10000_10", onReject: "close", error: false },
    "41": { title: "LID_PC_10400_01", message: "LID_PC_10400_02", accept: "LID_PC_10000_09", onAccept: "vehicle:1000", error: false },
    "43": { title: "LID_PC_10501_01", message: "LID_PC_10501_02", accept: "LID_PC_10000_09", onAccept: "license", error: false }
}

function entry(sceneId) {
    var found = popups[String(sceneId)]
    return found !== undefined ? found : null
}
