// The theme's font for the controls that draw their own text (fields, check boxes, choices): the
// language's regular face at the body size, as AppText's body text.
pragma Singleton
import QtQuick 2.15
import FontFamilies 1.0
import "Palette.js" as Palette

QtObject {
    readonly property font body: Qt.font({ family: FontFamilies.family(SceneController.nFontInfo),
                                           pixelSize: Palette.size("body") })
}
