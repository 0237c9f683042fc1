import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// The open cash sequence: when it opened, its number, its sales and bills.
ColumnLayout {
    id: figures
    required property Menucontroller controller
    spacing: 8

    MenuSectionHeading {
        text: qsTr("active_sequence")
        badge: qsTr("live")
    }
    Pane {
        Layout.fillWidth: true
        Material.elevation: 2
        padding: 16
        background: Rectangle { radius: 12; color: figures.Material.dialogColor }

        ColumnLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: 12
            RowLayout {
                Layout.fillWidth: true
                ColumnLayout {
                    Layout.fillWidth: true
                    Label { text: qsTr("opened_at"); opacity: 0.7 }
                    Label {
                        objectName: "openedAt"
                        Layout.fillWidth: true
                        text: figures.controller?.formattedOpenedDate ?? "-"
                        font.bold: true
                        elide: Text.ElideRight
                    }
                }
                ColumnLayout {
                    Label { text: qsTr("sequence"); opacity: 0.7; Layout.alignment: Qt.AlignRight }
                    Label {
                        objectName: "sequenceNo"
                        text: StoreFormat.figure(figures.controller?.sequenceNo ?? 0)
                        font.bold: true
                        Layout.alignment: Qt.AlignRight
                    }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                MenuStatCard {
                    objectName: "salesCard"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    label: qsTr("sales_cat")
                    value: StoreFormat.current.moneyOfCents(figures.controller?.salesAmountCents ?? 0)
                    glyph: "chart"
                    tint: "#1E88E5"
                    alignStart: true
                }
                MenuStatCard {
                    objectName: "billsCard"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    label: qsTr("Bills")
                    value: StoreFormat.figure(figures.controller?.billCount ?? "0")
                    glyph: "cart"
                    tint: "#FB8C00"
                    alignStart: false
                }
            }
        }
    }
}
