import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The tax list's loading card: a circle, a line and two small squares.
Pane {
    id: card
    Material.elevation: 1
    padding: 12

    readonly property bool dark: Material.theme === Material.Dark
    readonly property color base: dark ? "#424242" : "#e0e0e0"
    readonly property color highlight: dark ? "#616161" : "#f5f5f5"
    property color shade: base

    SequentialAnimation on shade {
        loops: Animation.Infinite
        ColorAnimation { to: card.highlight; duration: 700 }
        ColorAnimation { to: card.base; duration: 700 }
    }

    RowLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 12
        Rectangle { width: 44; height: 44; radius: 22; color: card.shade }
        Rectangle { Layout.fillWidth: true; height: 14; radius: 4; color: card.shade }
        Rectangle { width: 24; height: 24; radius: 4; color: card.shade }
        Rectangle { width: 24; height: 24; radius: 4; color: card.shade }
    }
}
