import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// The order's lines under their column titles, with the order's figures at the foot
// when there is room for them.
Item {
    id: section

    required property BillingController controller
    readonly property bool showsTotals: height > 200

    clip: true

    // Only the bottom corners are curved.
    Rectangle {
        anchors.fill: parent
        anchors.topMargin: -radius
        radius: 10
        color: Theme.surface
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        OrderLinesHeader {
            Layout.fillWidth: true
        }
        Item { implicitHeight: 6 }
        OrderLinesList {
            objectName: "orderLines"
            Layout.fillWidth: true
            Layout.fillHeight: true
            controller: section.controller
            onNoteRequested: (index, note) => noteDialog.openFor(index, note)
        }
        Rectangle {
            visible: section.showsTotals
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.border
        }
        OrderTotals {
            objectName: "orderTotals"
            visible: section.showsTotals
            Layout.fillWidth: true
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            Layout.topMargin: 6
            controller: section.controller
        }
        Item { visible: section.showsTotals; implicitHeight: 6 }
    }

    OrderLineNoteDialog {
        id: noteDialog
        controller: section.controller
    }
}
