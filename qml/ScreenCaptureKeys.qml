// The QA screen-capture keys of the main page: "Ctrl+Shift+P, Ctrl+K" photographs the scenes one
// after another and quits the program; "Ctrl+Shift+P, C" photographs the scene shown now.
import QtQuick 2.15
import Screenshot 1.0

Item {
    Shortcut {
        sequence: "Ctrl+Shift+P, Ctrl+K"
        onActivated: Screenshot.takeScreens()
    }
    Shortcut {
        sequence: "Ctrl+Shift+P, C"
        onActivated: Screenshot.takeCurrentScreen()
    }
}
