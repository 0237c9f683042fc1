import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// Amount due, total given, and the change to return or the balance still to pay.
Pane {
    id: header

    property real amountDue: 0
    property real totalGiven: 0
    property real balance: 0

    component Figure: ColumnLayout {
        property string title
        property string value
        property bool bold: false
        property color valueColor: Material.foreground
        Layout.fillWidth: true
        spacing: 2
        Label { Layout.alignment: Qt.AlignHCenter; text: parent.title; opacity: 0.7 }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: parent.value
            color: parent.valueColor
            font.bold: parent.bold
            font.pixelSize: 18
        }
    }

    RowLayout {
        anchors.fill: parent
        Figure { title: qsTr("total"); value: StoreFormat.money(header.amountDue); bold: true }
        ToolSeparator {}
        Figure { title: qsTr("total_given"); value: StoreFormat.money(header.totalGiven) }
        ToolSeparator {}
        Figure {
            title: header.balance >= 0 ? qsTr("change_return") : qsTr("balance")
            value: StoreFormat.money(Math.abs(header.balance))
            bold: true
            valueColor: header.balance >= 0 ? Material.color(Material.Green) : Material.color(Material.Red)
        }
    }
}
