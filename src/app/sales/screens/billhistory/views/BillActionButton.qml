import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// One action of the bill view: icon and label, a white spinner while busy.
Button {
    id: button

    property string label: ""
    property string iconName: ""
    property bool busy: false
    property color tint: Theme.primary

    Layout.fillWidth: true
    Layout.preferredHeight: 50
    enabled: !busy

    background: Rectangle {
        radius: 8
        color: button.tint
        opacity: button.enabled || button.busy ? 1 : 0.5
    }

    contentItem: Item {
        implicitHeight: 24
        RowLayout {
            anchors.centerIn: parent
            visible: !button.busy
            spacing: 6
            AppIcon { name: button.iconName; size: 20; color: "white" }
            Label { text: button.label; color: "white"; font.bold: true }
        }
        BusyIndicator {
            anchors.centerIn: parent
            width: 20
            height: 20
            running: button.busy
            visible: button.busy
            Material.accent: "white"
        }
    }
}
