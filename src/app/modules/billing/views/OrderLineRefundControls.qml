import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// Minus, amount and plus of a line picked for refund, kept between one unit (or
// 0.5 kg) and what was sold.
RowLayout {
    id: row

    required property BillingController controller
    property string productId
    property var controls: ({})

    spacing: 8

    function call(member) {
        if (typeof controller[member] === "function")
            controller[member](productId)
    }

    IconButton {
        objectName: "refundLess"
        icon: "minus"
        tooltip: qsTr("decrease_refund_qty")
        color: row.controls.canDecrease ? Theme.primary : Theme.hint
        action: row.controls.canDecrease ? () => row.call("decreaseRefundItemQuantity") : null
    }
    Label {
        objectName: "refundAmount"
        text: row.controls.amountText ?? ""
        font.bold: true
        Layout.minimumWidth: 40
        horizontalAlignment: Text.AlignHCenter
    }
    IconButton {
        objectName: "refundMore"
        icon: "plus"
        tooltip: qsTr("increase_refund_qty")
        color: row.controls.canIncrease ? Theme.primary : Theme.hint
        action: row.controls.canIncrease ? () => row.call("increaseRefundItemQuantity") : null
    }
}
