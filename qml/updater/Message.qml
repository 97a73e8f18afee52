import QtQuick 2.15

// A message of a screen: centred, word-wrapped, in the brand font.
Text {
    width: 460
    horizontalAlignment: Text.AlignHCenter
    wrapMode: Text.WordWrap
    font.family: SceneController.nFontFamily
    font.pixelSize: 16
    color: "#4b4352"
}
