import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// One stored bill or refund of the list: kind and number, payment mode, table,
// customer, time and grand total. A refund is tinted with the error colour.
ItemDelegate {
    id: card

    required property bool isRefund
    required property string title
    required property string mode
    required property string table
    required property string customer
    required property string time
    required property string total

    padding: 12
    background: Rectangle {
        radius: 12
        color: card.isRefund ? Qt.rgba(Theme.error.r, Theme.error.g, Theme.error.b, 0.07) : Theme.surface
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
                text: card.title
                font.bold: true
                font.pixelSize: 16
                elide: Text.ElideRight
            }
            Label {
                Layout.fillWidth: true
                text: qsTr("mode") + ": " + card.mode
                elide: Text.ElideRight
            }
            Label {
                Layout.fillWidth: true
                visible: card.table !== ""
                text: qsTr("table") + ": " + card.table
                elide: Text.ElideRight
            }
            Label {
                Layout.fillWidth: true
                visible: card.customer !== ""
                text: card.customer
                elide: Text.ElideRight
            }
            Label {
                Layout.fillWidth: true
                text: card.time
                color: Theme.text
                opacity: 0.6
            }
        }
        Label {
            objectName: "billTotal"
            text: card.total
            font.bold: true
            font.pixelSize: 16
            color: "#2e7d32"
        }
    }
}
