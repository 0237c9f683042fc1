import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// Minus, amount and plus of a line picked for refund, kept between one unit (or
// 0.5 kg) and what was sold; the amount opens a dialog to type it. Each line has
// its own controls, found by its line id.
RowLayout {
    id: row

    required property BillingController controller
    property string lineId
    property var controls: ({})

    spacing: 8

    IconButton {
        objectName: "refundLess"
        icon: "minus"
        tooltip: qsTr("decrease_refund_qty")
        color: row.controls.canDecrease ? Theme.primary : Theme.hint
        action: row.controls.canDecrease ? () => row.controller?.refund.decrease(row.lineId) : null
    }
    Label {
        objectName: "refundAmount"
        text: row.controls.amountText ?? ""
        font.bold: true
        font.underline: true
        Layout.minimumWidth: 40
        horizontalAlignment: Text.AlignHCenter
        TapHandler { onTapped: amountDialog.openFor(row.controls) }
    }
    IconButton {
        objectName: "refundMore"
        icon: "plus"
        tooltip: qsTr("increase_refund_qty")
        color: row.controls.canIncrease ? Theme.primary : Theme.hint
        action: row.controls.canIncrease ? () => row.controller?.refund.increase(row.lineId) : null
    }

    Dialog {
        id: amountDialog
        objectName: "refundAmountDialog"

        property bool weighed: false

        function openFor(controls) {
            weighed = controls.weighed === true
            amountField.text = weighed ? Number(controls.amount ?? 0).toFixed(3) : String(controls.amount ?? "")
            open()
            amountField.forceActiveFocus()
            amountField.selectAll()
        }

        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: weighed ? qsTr("edit_weight") : qsTr("edit_quantity")
        footer: DialogButtonBox {
            Button {
                objectName: "refundAmountCancel"
                flat: true
                text: qsTr("cancel")
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
            Button {
                objectName: "refundAmountSave"
                flat: true
                text: qsTr("save")
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            }
        }
        onAccepted: row.controller?.refund.setAmount(row.lineId, amountField.text)

        TextField {
            id: amountField
            objectName: "refundAmountField"
            width: 220
            horizontalAlignment: Text.AlignHCenter
            inputMethodHints: amountDialog.weighed ? Qt.ImhFormattedNumbersOnly : Qt.ImhDigitsOnly
            onAccepted: amountDialog.accept()
        }
    }
}
