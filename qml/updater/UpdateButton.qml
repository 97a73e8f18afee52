import QtQuick 2.15

// The confirm button in the brand's colour, or with `cancel` the grey cancel button. A click shows
// it pressed and then emits clicked().
Item {
    id: button

    property string label
    property bool cancel: false
    property bool pressedOnce: false
    readonly property string brandLetter: SceneController.nBrandType === 2 ? "c"
                                        : SceneController.nBrandType === 1 ? "t" : "l"
    readonly property string stateLetter: !enabled ? "d" : pressedOnce ? "p" : area.containsMouse ? "s" : "n"

    signal clicked()

    width: 144
    height: 34

    Image {
        anchors.fill: parent
        source: "qrc:/Resource/image/" + (button.cancel ? "btn_updatecancel_" : "btn_update02_" + button.brandLetter + "_")
                + button.stateLetter + ".png"
    }
    Text {
        anchors.centerIn: parent
        text: button.label
        color: "white"
        font.family: SceneController.nFontFamily
        font.pixelSize: 16
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: {
            button.pressedOnce = true
            button.clicked()
        }
    }
}
