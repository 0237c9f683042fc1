import QtQuick
import QtQuick.Controls.Material

// Three dots bouncing one after another: a list's loading mark.
Row {
    id: spinner
    property real size: 30
    property color color: Material.primary
    property bool running: visible
    spacing: size / 6

    Repeater {
        model: 3
        Rectangle {
            id: dot
            required property int index
            width: spinner.size / 4
            height: width
            radius: width / 2
            color: spinner.color
            SequentialAnimation on scale {
                running: spinner.running
                loops: Animation.Infinite
                PauseAnimation { duration: dot.index * 160 }
                NumberAnimation { from: 0.4; to: 1; duration: 350; easing.type: Easing.OutQuad }
                NumberAnimation { to: 0.4; duration: 350; easing.type: Easing.InQuad }
                PauseAnimation { duration: 700 - dot.index * 160 }
            }
        }
    }
}
