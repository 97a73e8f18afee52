// A terms document of the program's resources ("qrc:/Resource/doc/" + its path), scrollable. A
// sample page of this build (resources/doc) has its note that it is a sample in the user's language.
import QtQuick 2.15
import QtQuick.Controls 2.15
import TermsText 1.0
import "Palette.js" as Palette

Rectangle {
    id: view
    property string document
    property string loaded
    // The note, in the user's language, is a block of that language's direction: the document
    // around it may be written in another.
    readonly property string sampleNote: '<div dir="' + (SceneController.nLayoutMirroringEnabled ? "rtl" : "ltr") + '">'
                                         + idString.LID_PC_50200_03 + "</div>"

    implicitHeight: 220
    color: Palette.background
    border.color: Palette.border
    radius: 6

    function load() {
        loaded = document !== "" ? TermsText.read(document) : ""
    }
    onDocumentChanged: load()
    Component.onCompleted: load()

    Flickable {
        id: flick
        anchors.fill: parent
        anchors.margins: 12
        clip: true
        contentHeight: body.paintedHeight
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        AppText {
            id: body
            objectName: "termsDocumentText"
            width: flick.width - 12
            wrapMode: Text.WordWrap
            elide: Text.ElideNone
            textFormat: Text.RichText
            text: view.loaded.replace("<!--sample-note-->", view.sampleNote)
        }
    }
}
