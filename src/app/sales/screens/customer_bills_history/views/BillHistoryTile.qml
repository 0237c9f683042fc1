import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// One bill of the history: title, type and terminal, the grand total in the
// accent colour (red for a refund), then subtotal, tax, discount, paid amount,
// payment methods, notes and the date.
Frame {
    id: tile
    objectName: "billHistoryTile"

    required property bool isRefund
    required property string title
    required property bool hasType
    required property string typeChip
    required property string terminalText
    required property string amountText
    required property string subtotalText
    required property string taxText
    required property bool showsDiscount
    required property string discountText
    required property string paidText
    required property string paymentMethodsText
    required property string notesText
    required property string dateText
    required property bool isRefundOfBill
    readonly property color accent: isRefund ? tile.Material.color(Material.Red) : tile.Material.primary
    signal opened()

    padding: 14
    background: Rectangle {
        radius: 14
        color: tile.Material.theme === Material.Dark ? "#1e1e1e" : "white"
        border.color: tile.Material.theme === Material.Dark ? "#333333" : AppColors.grey300
    }
    TapHandler { onTapped: tile.opened() }

    component DetailRow: RowLayout {
        id: detail
        property string label
        property string value
        property bool isNegative: false
        property bool isBold: false
        spacing: 8
        Label { text: detail.label; font.bold: detail.isBold; opacity: detail.isBold ? 1 : 0.75; Layout.fillWidth: true }
        Label {
            text: detail.value
            font.bold: detail.isBold
            color: detail.isNegative ? detail.Material.color(Material.Red) : detail.Material.foreground
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        RowLayout {
            spacing: 12
            Rectangle {
                width: 42
                height: 42
                radius: 21
                color: AppColors.withAlpha(tile.accent, 0.15)
                AppIcon { anchors.centerIn: parent; name: tile.isRefund ? "refresh" : "cart"; size: 22; color: tile.accent }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Label {
                    objectName: "tileTitle"
                    Layout.fillWidth: true
                    text: tile.title
                    font.bold: true
                    elide: Text.ElideRight
                }
                RowLayout {
                    spacing: 6
                    Rectangle {
                        visible: tile.hasType
                        radius: 6
                        color: AppColors.withAlpha(tile.accent, 0.15)
                        implicitWidth: chip.implicitWidth + 12
                        implicitHeight: chip.implicitHeight + 4
                        Label { id: chip; objectName: "typeChip"; anchors.centerIn: parent; text: tile.typeChip; color: tile.accent; font.pixelSize: 11 }
                    }
                    AppIcon { visible: tile.terminalText !== ""; name: "devices"; size: 14; color: AppColors.grey600 }
                    Label { text: tile.terminalText; visible: text !== ""; font.pixelSize: 12; opacity: 0.7 }
                }
            }
            ColumnLayout {
                spacing: 0
                Label {
                    objectName: "grandTotal"
                    Layout.alignment: Qt.AlignRight
                    text: tile.amountText
                    font.bold: true
                    font.pixelSize: 17
                    color: tile.accent
                }
                Label { Layout.alignment: Qt.AlignRight; text: "Grand Total"; font.pixelSize: 11; opacity: 0.6 }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            radius: 10
            implicitHeight: panel.implicitHeight + 20
            color: tile.Material.theme === Material.Dark ? "#262626" : AppColors.grey100
            ColumnLayout {
                id: panel
                anchors.fill: parent
                anchors.margins: 10
                spacing: 6
                DetailRow { label: qsTr("subtotal"); value: tile.subtotalText }
                DetailRow { label: qsTr("tax"); value: tile.taxText }
                DetailRow {
                    objectName: "discountRow"
                    visible: tile.showsDiscount
                    label: qsTr("discount")
                    value: tile.discountText
                    isNegative: true
                }
                Rectangle { Layout.fillWidth: true; height: 1; color: AppColors.grey300 }
                DetailRow { label: "Paid Amount"; value: tile.paidText; isBold: true }
                RowLayout {
                    visible: tile.paymentMethodsText !== ""
                    spacing: 6
                    AppIcon { name: "card"; size: 16; color: AppColors.grey600 }
                    Label { Layout.fillWidth: true; text: tile.paymentMethodsText; wrapMode: Text.Wrap }
                }
                Rectangle {
                    visible: tile.notesText !== ""
                    Layout.fillWidth: true
                    radius: 6
                    color: "transparent"
                    border.color: AppColors.grey300
                    implicitHeight: notesRow.implicitHeight + 12
                    RowLayout {
                        id: notesRow
                        anchors.fill: parent
                        anchors.margins: 6
                        AppIcon { name: "note"; size: 16; color: AppColors.grey600 }
                        Label { Layout.fillWidth: true; text: tile.notesText; font.italic: true; wrapMode: Text.Wrap }
                    }
                }
            }
        }

        RowLayout {
            spacing: 6
            AppIcon { name: "calendar"; size: 14; color: AppColors.grey600 }
            Label { objectName: "dateText"; text: tile.dateText; font.pixelSize: 12; opacity: 0.7; Layout.fillWidth: true }
            Rectangle {
                visible: tile.isRefundOfBill
                radius: 6
                color: AppColors.withAlpha(tile.Material.color(Material.Red), 0.15)
                implicitWidth: refundChip.implicitWidth + 12
                implicitHeight: refundChip.implicitHeight + 4
                Label { id: refundChip; anchors.centerIn: parent; text: "Refund of Bill"; color: tile.Material.color(Material.Red); font.pixelSize: 11 }
            }
        }
    }
}
