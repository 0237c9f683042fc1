import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// A product card while loading: a 70 by 70 box beside three lines.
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
        Rectangle { width: 70; height: 70; radius: 10; color: card.shade }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 8
            Rectangle { Layout.fillWidth: true; height: 14; radius: 4; color: card.shade }
            Rectangle { Layout.preferredWidth: 120; height: 12; radius: 4; color: card.shade }
            Rectangle { Layout.preferredWidth: 80; height: 12; radius: 4; color: card.shade }
        }
    }
}
