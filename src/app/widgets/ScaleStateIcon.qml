import QtQuick
import QtQuick.Controls
import Orvek

// The scale button's look: connected (green, with a dot) or not (grey). Changes
// fade and scale over 300 ms.
Item {
    id: icon
    property bool connected: false
    implicitWidth: 24
    implicitHeight: 24

    AppIcon {
        anchors.centerIn: parent
        name: icon.connected ? "bluetooth" : "bluetooth_off"
        color: icon.connected ? "#2E7D32" : "#9E9E9E"
        size: 22
        scale: icon.connected ? 1 : 0.9
        Behavior on scale { NumberAnimation { duration: 300 } }
    }
    Rectangle {
        width: 8
        height: 8
        radius: 4
        color: "#2E7D32"
        anchors.top: parent.top
        anchors.right: parent.right
        opacity: icon.connected ? 1 : 0
        scale: icon.connected ? 1 : 0.3
        Behavior on opacity { NumberAnimation { duration: 300 } }
        Behavior on scale { NumberAnimation { duration: 300 } }
    }
}
