// A check box in the theme's text, its text at the leading edge beside the box, mirrored with the
// layout. Enter toggles it as Space does.
import QtQuick 2.15
import QtQuick.Controls 2.15

CheckBox {
    id: check
    Keys.onReturnPressed: toggle()
    Keys.onEnterPressed: toggle()
    contentItem: AppText {
        leftPadding: check.mirrored ? 0 : check.indicator.width + check.spacing
        rightPadding: check.mirrored ? check.indicator.width + check.spacing : 0
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.WordWrap
        text: check.text
    }
}
