import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// One points movement: green for points in, red for points out, the secondary
// colour when neither moved.
Frame {
    id: tile
    objectName: "loyaltyHistoryTile"

    required property string label
    required property string direction
    required property string pointsText
    required property string balanceText
    required property string invoiceText
    required property string dateText
    required property string noteText
    readonly property color accent: direction === "in" ? "#2E7D32"
                                    : direction === "out" ? tile.Material.color(Material.Red)
                                                          : tile.Material.accent

    padding: 14
    background: Rectangle {
        radius: 14
        color: tile.Material.theme === Material.Dark ? "#1e1e1e" : "white"
        border.color: tile.Material.theme === Material.Dark ? "#333333" : AppColors.grey300
    }

    RowLayout {
        anchors.fill: parent
        spacing: 12
        Rectangle {
            width: 42
            height: 42
            radius: 21
            color: AppColors.withAlpha(tile.accent, 0.15)
            AppIcon {
                anchors.centerIn: parent
                name: tile.direction === "in" ? "arrow_down" : tile.direction === "out" ? "arrow_up" : "star"
                size: 22
                color: tile.accent
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 3
            Label { objectName: "tileTitle"; Layout.fillWidth: true; text: tile.label; font.bold: true; elide: Text.ElideRight }
            RowLayout {
                visible: tile.invoiceText !== ""
                spacing: 4
                AppIcon { name: "receipt"; size: 14; color: AppColors.grey600 }
                Label { text: tile.invoiceText; font.pixelSize: 12; opacity: 0.75 }
            }
            RowLayout {
                visible: tile.dateText !== ""
                spacing: 4
                AppIcon { name: "calendar"; size: 14; color: AppColors.grey600 }
                Label { text: tile.dateText; font.pixelSize: 12; opacity: 0.75 }
            }
            Label {
                Layout.fillWidth: true
                visible: text !== ""
                text: tile.noteText
                font.italic: true
                font.pixelSize: 12
                elide: Text.ElideRight
            }
        }
        ColumnLayout {
            spacing: 2
            Label {
                objectName: "pointsText"
                Layout.alignment: Qt.AlignRight
                text: tile.pointsText
                font.bold: true
                font.pixelSize: 16
                color: tile.accent
            }
            Label {
                objectName: "balanceText"
                Layout.alignment: Qt.AlignRight
                visible: text !== ""
                text: tile.balanceText
                font.pixelSize: 12
                opacity: 0.7
            }
        }
    }
}
