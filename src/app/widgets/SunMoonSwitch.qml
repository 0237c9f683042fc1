import QtQuick
import Orvek

// The sun-and-moon theme switch: the knob covers the sun when dark and the moon
// when light.
Item {
    id: root

    readonly property var controller: Theme.switchController()
    readonly property bool dark: controller ? controller.isDarkMode : Theme.dark

    implicitWidth: 64
    implicitHeight: 34

    Accessible.role: Accessible.CheckBox
    Accessible.name: "Dark theme"
    Accessible.checked: root.dark

    Rectangle {
        id: track
        anchors.fill: parent
        radius: 30
        color: root.dark ? "#183153" : "#73C0FC"
        Behavior on color { ColorAnimation { duration: 300 } }

        // Moon on the left half: a disc with a bite taken out of it.
        Item {
            x: 8
            anchors.verticalCenter: parent.verticalCenter
            width: 18
            height: 18
            clip: true
            Rectangle { anchors.fill: parent; radius: width / 2; color: "#73C0FC" }
            Rectangle { x: 6; y: -3; width: 16; height: 16; radius: 8; color: track.color }
        }

        // Sun on the right half.
        Rectangle {
            x: parent.width - width - 8
            anchors.verticalCenter: parent.verticalCenter
            width: 18
            height: 18
            radius: 9
            color: "orange"
        }

        Rectangle {
            id: knob
            width: 30
            height: 30
            radius: 15
            anchors.verticalCenter: parent.verticalCenter
            x: root.dark ? parent.width - width - 2 : 2
            color: "#E8E8E8"
            Behavior on x { NumberAnimation { duration: 300; easing.type: Easing.InOutQuad } }
        }
    }

    TapHandler {
        onTapped: {
            if (root.controller)
                root.controller.toggleTheme()
        }
    }
}
