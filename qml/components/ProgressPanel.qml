// The run's progress: phase, bar with percentage, amounts, speed, time left and whether the drive
// may be removed, the figures in the language's digits; the lines' figures stay left-to-right in a
// mirrored layout, a percentage reads as the language writes it.
import QtQuick 2.15
import LocaleFormat 1.0
import "Palette.js" as Palette

Rectangle {
    id: panel
    property string phase
    property int progress: 0
    property string amount
    property string speed
    property string remaining
    // A sentence about the run under its figures (a long wait for the server); none when empty.
    property string notice
    property string driveNote
    property bool driveSafe: true
    readonly property int shownProgress: Math.max(0, Math.min(100, progress))

    radius: 10
    color: Palette.surface
    border.color: Palette.border
    implicitHeight: column.implicitHeight + 48

    Column {
        id: column
        x: 24; y: 24
        width: parent.width - 48
        spacing: 12
        Item {
            width: parent.width
            height: phaseText.implicitHeight
            AppText {
                id: phaseText
                objectName: "progressPhase"
                anchors.left: parent.left
                width: parent.width - percent.width - 16
                role: "subtitle"
                text: panel.phase
            }
            AppText {
                id: percent
                objectName: "progressPercent"
                anchors.right: parent.right
                role: "subtitle"
                text: LocaleFormat.percent(panel.shownProgress, SceneController.nCurrentLanguage)
                color: Palette.brand(SceneController.nBrandColor)
            }
        }
        Rectangle {
            objectName: "progressBar"
            width: parent.width
            height: 12
            radius: 6
            color: Palette.background
            border.color: Palette.border
            Rectangle {
                anchors.left: parent.left
                width: parent.width * panel.shownProgress / 100
                height: parent.height
                radius: 6
                color: Palette.accent(SceneController.nBrandColor)
            }
        }
        Flow {
            width: parent.width
            spacing: 24
            Repeater {
                model: [panel.amount, panel.speed, panel.remaining]
                AppText {
                    objectName: "progressLine" + index
                    visible: modelData !== ""
                    width: Math.min(implicitWidth, column.width)
                    color: Palette.textMuted
                    text: modelData
                }
            }
        }
        AppText {
            objectName: "progressNotice"
            width: parent.width
            visible: text !== ""
            wrapMode: Text.WordWrap
            maximumLineCount: 3
            text: panel.notice
        }
        Rectangle {
            width: parent.width
            height: note.implicitHeight + 16
            radius: 6
            visible: panel.driveNote !== ""
            color: panel.driveSafe ? "#E8F5EC" : "#FDECEA"
            AppText {
                id: note
                objectName: "progressDriveNote"
                x: 12; y: 8
                width: parent.width - 24
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                color: panel.driveSafe ? Palette.success : Palette.error
                text: panel.driveNote
            }
        }
    }
}
