import QtQuick 2.15

// normalizeText(item) makes a message take the width it would take in the reference font: the
// brand font's size is scaled by the two widths, and the letter spacing takes up the rest.
QtObject {
    property QtObject log

    function normalizeText(item) {
        var wrap = item.wrapMode
        item.wrapMode = Text.NoWrap
        var brandFamily = item.font.family
        var brandWidth = item.paintedWidth
        item.font.family = SceneController.nRefFontFamily
        var referenceWidth = item.paintedWidth
        item.font.family = brandFamily
        if (brandWidth > 0)
            item.font.pixelSize = Math.round(item.font.pixelSize * referenceWidth / brandWidth - 0.5)
        var count = item.text.length
        if (count > 1)
            item.font.letterSpacing += (referenceWidth - item.paintedWidth) / (count - 1)
        else
            log.hlog(1, "idText.text.length(" + count + ") is small")
        item.wrapMode = wrap
    }
}
