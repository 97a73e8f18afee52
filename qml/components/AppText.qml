// Text in the theme's font: "title" 28, "subtitle" 18, "body" 15, "caption" 13 px. A text that
// does not fit ends in "…" and shows whole in a tooltip.
import QtQuick 2.15
import QtQuick.Controls 2.15
import FontFamilies 1.0
import "Palette.js" as Palette

Text {
    id: label
    property string role: "body"
    property bool strong: role === "title" || role === "subtitle"
    readonly property string fontFile: strong ? SceneController.nBoldFontInfo : SceneController.nFontInfo

    font.family: FontFamilies.family(fontFile)
    font.weight: FontFamilies.weight(fontFile)
    font.pixelSize: Palette.size(role)
    color: Palette.text
    elide: Text.ElideRight
    // Set, so that a mirrored layout aligns the text to the right.
    horizontalAlignment: Text.AlignLeft
    textFormat: Text.PlainText
    lineHeight: wrapMode === Text.NoWrap ? 1.0 : 1.15

    HoverHandler { id: hover }
    ToolTip.visible: label.truncated && hover.hovered
    ToolTip.text: label.text
    ToolTip.delay: 400
}
