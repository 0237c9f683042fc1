import QtQuick
import QtQuick.Controls
import Orvek

// The column titles above the order lines, on a band curved at its top corners.
Item {
    implicitHeight: titles.implicitHeight + 12
    clip: true

    Rectangle {
        width: parent.width
        height: parent.height + radius
        radius: 10
        color: Qt.rgba(Theme.secondary.r, Theme.secondary.g, Theme.secondary.b, 0.1)
    }

    OrderLineColumns {
        id: titles
        anchors { fill: parent; leftMargin: 8; rightMargin: 8 }
        bold: true
        cells: [qsTr("item"), qsTr("qty"), qsTr("price"), qsTr("tax"), qsTr("total")]
    }
}
