import QtQuick
import Orvek

// A menu icon: the line icon in its colour on a soft square of the same colour.
Rectangle {
    id: glyph
    property string name: ""
    property color tint: "#1E88E5"
    implicitWidth: 36
    implicitHeight: 36
    radius: 10
    color: Qt.rgba(tint.r, tint.g, tint.b, 0.15)
    AppIcon {
        anchors.centerIn: parent
        name: glyph.name
        color: glyph.tint
        size: 20
    }
}
