// A turning ring in the brand colour while something is under way.
import QtQuick 2.15
import QtQuick.Controls 2.15
import "Palette.js" as Palette

BusyIndicator {
    id: indicator
    implicitWidth: 40
    implicitHeight: 40
    visible: running
    contentItem: Item {
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: "transparent"
            border.width: 4
            border.color: Palette.border
        }
        Rectangle {
            width: 10; height: 10; radius: 5
            x: parent.width / 2 - 5 + (parent.width / 2 - 2) * Math.cos(angle)
            y: parent.height / 2 - 5 + (parent.height / 2 - 2) * Math.sin(angle)
            property real angle: 0
            color: Palette.brand(SceneController.nBrandColor)
            NumberAnimation on angle {
                from: 0; to: 2 * Math.PI
                duration: 1000
                loops: Animation.Infinite
                running: indicator.running && indicator.visible
            }
        }
    }
}
