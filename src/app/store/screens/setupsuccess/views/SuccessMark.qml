import QtQuick
import Orvek

// The success animation: a check mark that grows into place.
Rectangle {
    id: mark
    width: 220
    height: 220
    radius: width / 2
    color: Qt.rgba(1, 1, 1, 0.15)
    border.color: "white"
    border.width: 6
    scale: 0.4
    Text {
        anchors.centerIn: parent
        text: "\u2713"
        color: "white"
        font.pixelSize: 120
        font.bold: true
    }
    NumberAnimation on scale { to: 1.0; duration: 600; easing.type: Easing.OutBack }
}
