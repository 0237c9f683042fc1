import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The printers screen's loading card, laid out like a printer card.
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

    ColumnLayout {
        anchors.fill: parent
        spacing: 8
        RowLayout {
            spacing: 12
            Rectangle { width: 48; height: 48; radius: 8; color: card.shade }
            ColumnLayout {
                spacing: 6
                Rectangle { width: 150; height: 16; radius: 4; color: card.shade }
                Rectangle { width: 200; height: 12; radius: 4; color: card.shade }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Rectangle { Layout.fillWidth: true; height: 36; radius: 6; color: card.shade }
            Rectangle { Layout.fillWidth: true; height: 36; radius: 6; color: card.shade }
        }
    }
}
