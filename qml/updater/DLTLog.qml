import QtQuick 2.15

// The screens' log: hlog(level, name, data) writes "[qml]" + name, a blank and data (0 fatal,
// 1 error, 2 warning, 3 information).
QtObject {
    function hlog(level, name, data) {
        QmlLogger.printQmlLog(level, "[qml]" + name, data === undefined ? "" : String(data))
    }
}
