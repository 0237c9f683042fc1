import QtQuick
import Orvek

// The product mark, drawn so that it needs no image decoder.
Rectangle {
    id: logo
    property real size: 60
    width: size
    height: size
    radius: size / 5
    color: "white"
    Text {
        anchors.centerIn: parent
        text: "O"
        font.bold: true
        font.pixelSize: logo.size * 0.6
        color: "#00B799"
    }
}
