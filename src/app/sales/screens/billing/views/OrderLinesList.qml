import QtQuick
import QtQuick.Controls
import Orvek

// The cart lines, one tile each with a thin divider between them. The list model
// announces only the lines that changed, so the other tiles stay as they are and
// the scroll position stays; the list glides to its end when the controller adds
// a line.
Flickable {
    id: list

    required property BillingController controller
    signal noteRequested(int index, string note)

    readonly property real bottomY: Math.max(0, contentHeight - height)

    clip: true
    contentWidth: width
    contentHeight: lines.height
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

    function scrollToBottom() {
        settle.restart()
    }

    Column {
        id: lines
        width: list.width
        Repeater {
            id: rows
            objectName: "orderLineRows"
            model: list.controller?.lines?.model ?? null
            delegate: Column {
                id: row
                required property int index
                required property string name
                required property string productId
                required property string lineId
                required property string kotSendStatus
                required property bool weighed
                required property string note
                required property var cells
                width: lines.width
                OrderLineItem {
                    width: parent.width
                    controller: list.controller
                    index: row.index
                    name: row.name
                    productId: row.productId
                    lineId: row.lineId
                    kotSendStatus: row.kotSendStatus
                    weighed: row.weighed
                    note: row.note
                    cells: row.cells
                    onNoteRequested: (index, note) => list.noteRequested(index, note)
                }
                Item {
                    visible: row.index < rows.count - 1
                    width: parent.width
                    height: 8
                    Rectangle {
                        anchors.centerIn: parent
                        width: parent.width
                        height: 0.5
                        color: Theme.border
                    }
                }
            }
        }
    }

    // The new line's tile is laid out first.
    Timer {
        id: settle
        interval: 100
        onTriggered: glide.restart()
    }
    NumberAnimation {
        id: glide
        target: list
        property: "contentY"
        to: list.bottomY
        duration: 300
        easing.type: Easing.OutCubic
    }

    Connections {
        target: list.controller?.entry ?? null
        function onScrollToBottomRequested() { list.scrollToBottom() }
    }
}
