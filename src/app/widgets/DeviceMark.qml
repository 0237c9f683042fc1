import QtQuick
import QtQuick.Controls

// The small mark of a device's link kind, as the screens name it ("BLE", "NETWORK").
Rectangle {
    id: badge
    property string mark: ""
    visible: badge.mark.length > 0
    radius: 4
    color: "#E3F2FD"
    implicitWidth: markText.implicitWidth + 8
    implicitHeight: markText.implicitHeight + 2
    Label {
        id: markText
        anchors.centerIn: parent
        text: badge.mark
        font.pixelSize: 10
        color: "#1565C0"
    }
}
