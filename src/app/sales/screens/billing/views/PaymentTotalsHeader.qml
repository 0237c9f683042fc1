import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// Amount due, total given, and the change to return or the balance still to pay.
Pane {
    id: header

    // Whole cents.
    property real amountDueCents: 0
    property real totalGivenCents: 0
    property real balanceCents: 0

    // Three equal columns whatever their texts: a long label wraps and a long amount
    // shrinks to its column, so the last column is never pushed out of a narrow screen.
    component Figure: ColumnLayout {
        id: figure
        property string title
        property string value
        property bool bold: false
        property color valueColor: Material.foreground
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        Layout.minimumWidth: 0
        spacing: 2
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: figure.title
            opacity: 0.7
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: figure.value
            color: figure.valueColor
            font.bold: figure.bold
            font.pixelSize: 18
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 10
        }
    }

    RowLayout {
        anchors.fill: parent
        Figure { title: qsTr("total"); value: StoreFormat.current.moneyOfCents(header.amountDueCents); bold: true }
        ToolSeparator {}
        Figure { title: qsTr("total_given"); value: StoreFormat.current.moneyOfCents(header.totalGivenCents) }
        ToolSeparator {}
        Figure {
            title: header.balanceCents >= 0 ? qsTr("change_return") : qsTr("balance")
            value: StoreFormat.current.moneyOfCents(Math.abs(header.balanceCents))
            bold: true
            valueColor: header.balanceCents >= 0 ? Material.color(Material.Green) : Material.color(Material.Red)
        }
    }
}
