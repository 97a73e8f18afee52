// The root window of the program. The pages of the scenes come with the screens; until then it
// shows the brand the profile chose, in the brand's font and colour.
import QtQuick 2.15
import QtQuick.Window 2.15
import FontFamilies 1.0

Window {
    id: home
    width: 1024
    height: 720
    visible: true
    title: "Vantello"
    LayoutMirroring.enabled: SceneController.nLayoutMirroringEnabled
    LayoutMirroring.childrenInherit: true

    Component.onCompleted: QmlLogger.printQmlLog(QmlLogger.Info, "[QML]VtlHome", "shown")

    // The QA screen-capture keys.
    ScreenCaptureKeys {}

    readonly property var brandNames: [idString.LID_PC_10100_01, idString.LID_PC_10100_02, idString.LID_PC_10100_03]

    Text {
        anchors.centerIn: parent
        text: SceneController.nBrandType >= 0 && SceneController.nBrandType < 3
              ? home.brandNames[SceneController.nBrandType] : "Vantello"
        font.family: FontFamilies.family(SceneController.nFontInfo)
        font.weight: FontFamilies.weight(SceneController.nFontInfo)
        font.pixelSize: 48
        color: SceneController.nBrandColor !== "" ? SceneController.nBrandColor : "#4B535D"
    }
}
