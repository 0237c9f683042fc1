import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// One cart line: its cells coloured by kitchen status, a tap to select it (or, when
// refunding, to pick it), the actions of the selected line, and the refund amount
// controls of a picked one.
Rectangle {
    id: tile

    required property BillingController controller
    required property int index
    required property string name
    required property string productId
    required property string lineId
    required property string kotSendStatus
    required property bool weighed
    required property string note
    required property var cells
    signal noteRequested(int index, string note)

    readonly property bool refundMode: (controller?.context?.isRefund ?? false) && !(controller?.context?.isEdit ?? false)
    readonly property bool selected: (controller?.lines?.selectedIndex ?? -1) === index
    readonly property var refundItems: controller?.refund?.refundItems ?? []
    readonly property bool pickedForRefund: OrderLineFigures.isPickedForRefund(name, productId, refundItems)
    // Earlier refunds gave this line back whole: nothing of it can be picked.
    readonly property bool refundedInFull: refundMode && (controller?.refund?.refundedInFullLineIds ?? []).includes(lineId)
    readonly property string status: kotSendStatus
    readonly property bool kitchenKept: (controller?.till?.isKOTEnable ?? false) && (status === "sent" || status === "cancelled")
    readonly property bool showsActions: selected && !(controller?.context?.isRefund ?? false)

    function statusColor() {
        if (!(controller?.till?.isKOTEnable ?? false))
            return Theme.text
        if (status === "sent")
            return Theme.dark ? "#66BB6A" : "#2E7D32"
        if (status === "cancelled")
            return Theme.dark ? "#EF5350" : "#D32F2F"
        return Theme.text
    }

    function toggleRefundPick() {
        if (!refundedInFull)
            controller?.refund?.toggleAt(index)
    }

    implicitHeight: body.implicitHeight + 10
    radius: 10
    color: pickedForRefund ? Qt.rgba(Theme.error.r, Theme.error.g, Theme.error.b, 30 / 255)
         : selected ? Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 30 / 255)
         : "transparent"
    Behavior on color { ColorAnimation { duration: 300; easing.type: Easing.InOutQuad } }

    MouseArea {
        anchors.fill: parent
        onClicked: {
            if (tile.refundMode)
                tile.toggleRefundPick()
            else
                tile.controller.lines.selectedIndex = tile.selected ? -1 : tile.index
        }
    }

    ColumnLayout {
        id: body
        anchors { fill: parent; margins: tile.refundMode ? 0 : 5; rightMargin: 5 }
        spacing: 5

        RowLayout {
            Layout.fillWidth: true
            spacing: 4
            CheckBox {
                objectName: "refundPick"
                visible: tile.refundMode
                enabled: !tile.refundedInFull
                checked: tile.pickedForRefund
                padding: 0
                onClicked: tile.toggleRefundPick()
            }
            OrderLineColumns {
                objectName: "lineCells"
                Layout.fillWidth: true
                opacity: tile.refundedInFull ? 0.5 : 1
                cells: tile.cells
                textColor: tile.statusColor()
                struck: (tile.controller?.till?.isKOTEnable ?? false) && tile.status === "cancelled"
            }
        }

        RowLayout {
            objectName: "lineActions"
            visible: tile.showsActions
            Layout.fillWidth: true
            spacing: 6
            Label {
                objectName: "kotStatus"
                visible: tile.controller?.till?.isKOTEnable ?? false
                text: qsTr("kot") + ": " + tile.status
                color: tile.statusColor()
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            Item { Layout.fillWidth: true; visible: !(tile.controller?.till?.isKOTEnable ?? false) }
            IconButton {
                objectName: "reMeasureButton"
                visible: tile.weighed
                icon: "scale"
                tooltip: qsTr("re_measure")
                color: AppColors.grey600
                action: () => tile.controller?.edits.reMesure(tile.index)
            }
            IconButton {
                objectName: "noteButton"
                visible: !tile.kitchenKept
                icon: "note"
                tooltip: qsTr("add_note")
                color: "#F57C00"
                action: () => tile.noteRequested(tile.index, tile.note)
            }
            IconButton {
                objectName: "editButton"
                visible: !tile.kitchenKept
                icon: "edit"
                tooltip: qsTr("edit_product")
                color: "#1E88E5"
                action: () => tile.controller?.edits.editLineAt(tile.index)
            }
            IconButton {
                objectName: "removeButton"
                icon: "delete"
                tooltip: qsTr("remove_product")
                color: "#E53935"
                action: () => {
                    tile.controller?.edits.removeItemAt(tile.index)
                    tile.controller.lines.selectedIndex = -1
                }
            }
        }

        // While refunding, a line that has amount controls keeps their room picked
        // or not: a tick never moves the lines under it, so the next tick lands on
        // the line it was aimed at.
        Item {
            objectName: "lineRefundRow"
            visible: tile.refundMode && (tile.refundedInFull || refundControls.controls.adjustable === true)
            Layout.fillWidth: true
            Layout.bottomMargin: 5
            implicitHeight: refundControls.implicitHeight
            Label {
                objectName: "refundedInFullNote"
                visible: tile.refundedInFull
                anchors.left: parent.left
                anchors.leftMargin: 8
                anchors.right: refundControls.left
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("refunded_in_full")
                color: Theme.secondaryText
                font.italic: true
                elide: Text.ElideRight
            }
            OrderLineRefundControls {
                id: refundControls
                visible: tile.pickedForRefund && controls.shown === true
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                controller: tile.controller
                lineId: tile.lineId
                // Read only while refunding: the whole order is not read again for
                // every tile on every change of a line.
                controls: tile.refundMode ? OrderLineFigures.refundControls(tile.lineId, tile.refundItems,
                                                                             tile.controller?.lines?.items ?? [])
                                          : ({})
            }
        }
    }
}
