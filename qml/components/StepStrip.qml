// Where the user is on the way to a finished drive: sign in, vehicle, drive, update, done.
import QtQuick 2.15
import LocaleFormat 1.0
import "Palette.js" as Palette

Row {
    id: strip
    property int current: 0
    readonly property var names: [idString.LID_PC_10000_04, idString.LID_PC_10000_05, idString.LID_PC_20200_04,
                                  idString.LID_PC_10000_07, idString.LID_PC_10000_08]
    spacing: 8

    Repeater {
        model: strip.names.length
        Row {
            spacing: 8
            readonly property bool reached: index <= strip.current
            Rectangle {
                width: 22; height: 22; radius: 11
                anchors.verticalCenter: parent.verticalCenter
                color: parent.reached ? Palette.accent(SceneController.nBrandColor) : Palette.background
                border.width: 1
                border.color: parent.reached ? color : Palette.border
                AppText {
                    objectName: "stepNumber" + index
                    anchors.centerIn: parent
                    role: "caption"
                    text: LocaleFormat.number(index + 1, 0, SceneController.nCurrentLanguage)
                    color: parent.parent.reached ? "#FFFFFF" : Palette.textMuted
                }
            }
            AppText {
                role: "caption"
                strong: index === strip.current
                anchors.verticalCenter: parent.verticalCenter
                text: strip.names[index]
                color: index === strip.current ? Palette.text : Palette.textMuted
            }
            Rectangle {
                visible: index < strip.names.length - 1
                width: 24; height: 1
                anchors.verticalCenter: parent.verticalCenter
                color: Palette.border
            }
        }
    }
}
