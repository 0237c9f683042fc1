import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// One stored bill or refund of the list: kind and number, payment mode, table,
// customer, time and grand total. A refund is tinted with the error colour.
ItemDelegate {
    id: card

    required property var record
    readonly property bool refund: record ? record.isRefund === true : false

    padding: 12
    background: Rectangle {
        radius: 12
        color: card.refund ? Qt.rgba(Theme.error.r, Theme.error.g, Theme.error.b, 0.07) : Theme.surface
        border.color: Theme.border
        border.width: 1
    }

    contentItem: RowLayout {
        spacing: 12
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                objectName: "billTitle"
                Layout.fillWidth: true
                text: card.record ? card.record.title : ""
                font.bold: true
                font.pixelSize: 16
                elide: Text.ElideRight
            }
            Label {
                Layout.fillWidth: true
                text: qsTr("mode") + ": " + (card.record ? card.record.mode : "-")
                elide: Text.ElideRight
            }
            Label {
                Layout.fillWidth: true
                visible: card.record ? card.record.table !== "" : false
                text: qsTr("table") + ": " + (card.record ? card.record.table : "")
                elide: Text.ElideRight
            }
            Label {
                Layout.fillWidth: true
                visible: card.record ? card.record.customer !== "" : false
                text: card.record ? card.record.customer : ""
                elide: Text.ElideRight
            }
            Label {
                Layout.fillWidth: true
                text: card.record ? card.record.time : ""
                color: Theme.text
                opacity: 0.6
            }
        }
        Label {
            objectName: "billTotal"
            text: card.record ? card.record.total : ""
            font.bold: true
            font.pixelSize: 16
            color: "#2e7d32"
        }
    }
}
