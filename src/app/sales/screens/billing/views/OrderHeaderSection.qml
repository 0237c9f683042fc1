import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// Which order is on screen (clock or bill date, table and floor, number, price
// list) and the order-level actions: kitchen ticket and note, customer, table
// transfer, hold and held orders, removal. Narrower than 400 with kitchen tickets
// on, the kitchen actions move to a second row that the first row's arrow opens.
Rectangle {
    id: header
    required property BillingController controller
    readonly property Session permissions: controller ? controller.session : null

    readonly property bool narrow: width < 400
    readonly property bool restaurant: controller?.context?.isRestaurantMode ?? false
    readonly property bool editing: (controller?.context?.isEdit ?? false) || (controller?.context?.isRefund ?? false)
                                    || (controller?.context?.isRefundEdit ?? false)
    readonly property bool refundMode: (controller?.context?.isRefund ?? false) && !(controller?.context?.isEdit ?? false)
    readonly property bool kotOn: controller?.till?.isKOTEnable ?? false
    readonly property bool hasItems: (controller?.lines?.model.count ?? 0) > 0
    readonly property bool kitchenActions: kotOn && !editing
    readonly property bool mayTransfer: restaurant && (controller?.till?.isTableTransferEnable ?? false)


    color: Theme.screenBackground
    implicitHeight: rows.implicitHeight + 12

    // Colours of the buttons that stand in both rows.
    readonly property color noteColour: "#FB8C00"
    readonly property color transferColour: "#673AB7"

    function openNote() { noteSheet.openFor(controller) }
    function transfer() { controller?.transferTable() }
    function remove() { controller.actions.startRemoveBill() }

    ColumnLayout {
        id: rows
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 6
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            spacing: 0

            RoundButton {
                objectName: "restaurantLogo"
                visible: header.restaurant
                radius: 8
                implicitWidth: 44
                implicitHeight: 44
                Material.elevation: 2
                contentItem: Item {
                    Image {
                        anchors.centerIn: parent
                        source: "qrc:/assets/images/orvek_logo.svg"
                        sourceSize.width: 30
                        width: 30
                        fillMode: Image.PreserveAspectFit
                    }
                }
                enabled: !(header.controller?.actions?.isOrderActionRunning ?? false)
                onClicked: header.controller.actions.requestBack()
            }
            Item {
                visible: header.restaurant
                Layout.preferredWidth: 8
            }

            ColumnLayout {
                objectName: "orderInformation"
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                spacing: 2

                Loader {
                    Layout.fillWidth: true
                    sourceComponent: (header.controller?.context?.isEdit ?? false) ? billDateLine : clockLine
                }
                Label {
                    objectName: "tableLine"
                    horizontalAlignment: Text.AlignLeft // set, so that it mirrors: a Latin name keeps to the start in Arabic
                    visible: header.restaurant
                    Layout.fillWidth: true
                    elide: Text.ElideRight
                    color: Theme.text
                    text: {
                        const table = header.controller?.context?.selectedTable
                        const label = table && table.label ? table.label : qsTr("table")
                        const floor = header.controller?.context?.floorName ?? ""
                        return label + " (" + (floor.length ? floor : qsTr("floor")) + ")"
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    Label {
                        objectName: "orderTitle"
                        Layout.fillWidth: false
                        Layout.maximumWidth: Math.max(80, header.width * 0.6)
                        elide: Text.ElideRight
                        font.bold: true
                        font.pixelSize: 17
                        color: Theme.text
                        text: {
                            const c = header.controller?.context
                            if (!c)
                                return ""
                            if (c.isRefundEdit)
                                return qsTr("refund") + " #" + c.invoiceNumber
                            // A refund names the bill it gives money back on, not the till's next order.
                            if (c.isEdit || header.refundMode)
                                return qsTr("bill") + " #" + c.invoiceNumber
                            return qsTr("order") + " #" + StoreFormat.current.figure(c.orderNumber)
                        }
                    }
                    Label {
                        id: refundableChip
                        objectName: "refundableChip"
                        readonly property bool nothingLeft: header.controller?.refund?.isFullyRefunded ?? false
                        visible: header.refundMode
                        text: nothingLeft ? qsTr("refunded") : qsTr("refundable")
                        font.pixelSize: 11
                        color: "white"
                        leftPadding: 8
                        rightPadding: 8
                        topPadding: 2
                        bottomPadding: 2
                        background: Rectangle { radius: height / 2; color: refundableChip.nothingLeft ? "#757575" : "#E65100" }
                    }
                    Item { Layout.fillWidth: true }
                }
                // Whose order it is, in words: the header's button shows only whether one is attached.
                Label {
                    objectName: "attachedCustomerName"
                    horizontalAlignment: Text.AlignLeft // set, so that it mirrors: a Latin name keeps to the start in Arabic
                    readonly property string name: header.controller?.customer.selectedCustomer?.name ?? ""
                    visible: (header.controller?.customer.customerId ?? "").length > 0
                    Layout.fillWidth: true
                    elide: Text.ElideRight
                    font.pixelSize: 13
                    color: Theme.secondaryText
                    text: name.trim().length > 0 ? name : qsTr("customer")
                }
                PriceListChip {
                    visible: header.controller?.catalogue.shouldShowPriceList ?? false
                    controller: header.controller
                }
            }

            RowLayout {
                objectName: "orderActions"
                visible: !header.refundMode
                spacing: 8
                Layout.alignment: Qt.AlignTop

                IconButton {
                    objectName: "toggleActionsButton"
                    visible: header.narrow && header.kitchenActions
                    readonly property bool expanded: header.controller?.frame?.isActionsExpanded ?? false
                    icon: expanded ? "arrow_up" : "arrow_down"
                    tooltip: expanded ? qsTr("hide_actions") : qsTr("show_actions")
                    color: Theme.primary
                    action: function () { header.controller.frame.toggleActionsExpanded() }
                }
                KOTButton {
                    visible: !header.narrow && header.kitchenActions
                    controller: header.controller
                }
                IconButton {
                    objectName: "kotNoteButton"
                    visible: !header.narrow && header.kitchenActions
                    icon: "note"
                    tooltip: qsTr("kot_note")
                    color: header.noteColour
                    action: header.openNote
                }
                IconButton {
                    objectName: "customerButton"
                    refusal: Refusals.of(header.permissions, "pos.customer.attach")
                    readonly property bool attached: (header.controller?.customer.customerId ?? "").length > 0
                    readonly property string customerName: header.controller?.customer.selectedCustomer?.name ?? ""
                    icon: attached ? "person" : "person_add"
                    tooltip: attached ? (customerName.length ? customerName : qsTr("customer"))
                                      : qsTr("attach_customer")
                    color: attached ? "#2E7D32" : "#1E88E5"
                    action: function () {
                        const customer = header.controller?.customer
                        if (!customer)
                            return
                        if (attached)
                            customer.showDetails()
                        else
                            customer.showPicker()
                    }
                }
                IconButton {
                    objectName: "transferButton"
                    visible: header.mayTransfer && !header.editing && !header.narrow
                    refusal: Refusals.of(header.permissions, "pos.table_transfer")
                    icon: "transfer"
                    tooltip: qsTr("table_transfer_action")
                    color: header.transferColour
                    action: header.hasItems ? header.transfer : null
                }
                IconButton {
                    objectName: "holdButton"
                    visible: !header.restaurant && !header.editing
                    refusal: Refusals.of(header.permissions, "pos.hold_resume")
                    icon: "unarchive"
                    tooltip: qsTr("hold_order")
                    color: "#607D8B"
                    action: header.hasItems ? function () { header.controller.held.startHoldOrder() } : null
                }
                IconButton {
                    objectName: "heldOrdersButton"
                    visible: !header.restaurant && !header.editing
                    refusal: Refusals.of(header.permissions, "pos.hold_resume")
                    icon: "archive"
                    tooltip: qsTr("held_orders")
                    color: "#009688"
                    action: function () { heldSheet.openFor(header.controller) }
                }
                IconButton {
                    objectName: "removeOrderButton"
                    visible: !(header.narrow && header.kotOn)
                    icon: "delete"
                    tooltip: qsTr("remove_order_title")
                    color: Theme.error
                    action: header.restaurant || header.hasItems ? header.remove : null
                }
            }
        }

        // The kitchen actions of a narrow header, once opened.
        RowLayout {
            objectName: "extraActions"
            visible: header.narrow && header.kitchenActions && (header.controller?.frame?.isActionsExpanded ?? false)
            Layout.alignment: Qt.AlignRight
            spacing: 8

            KOTButton { controller: header.controller }
            IconButton {
                objectName: "transferButton"
                visible: header.mayTransfer
                refusal: Refusals.of(header.permissions, "pos.table_transfer")
                icon: "transfer"
                tooltip: qsTr("table_transfer_action")
                color: header.transferColour
                action: header.transfer
            }
            IconButton { icon: "note"; tooltip: qsTr("kot_note"); color: header.noteColour; action: header.openNote }
            IconButton { icon: "delete"; tooltip: qsTr("remove_order_action"); color: Theme.error; action: header.remove }
        }
    }

    Component {
        id: clockLine
        LiveClock {
            objectName: "liveClock"
            font.pixelSize: 12
            color: Theme.secondaryText
            elide: Text.ElideRight
        }
    }
    Component {
        id: billDateLine
        Label {
            text: StoreFormat.current.dateTime(header.controller.context.billDate)
            font.pixelSize: 12
            color: Theme.secondaryText
            elide: Text.ElideRight
        }
    }

    OrderNoteSheet { id: noteSheet }
    HeldOrdersSheet { id: heldSheet }
}
