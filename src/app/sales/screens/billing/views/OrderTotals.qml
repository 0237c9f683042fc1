import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// The order's figures at the foot of its lines: count, subtotal, discount and tax on
// the left; the amount due on the right, and in a refund the refund amount too.
RowLayout {
    id: totals

    required property BillingController controller
    readonly property bool refundLayout: (controller?.context?.isRefund ?? false) && !(controller?.context?.isEdit ?? false)
    readonly property color moneyGreen: Theme.dark ? "#66BB6A" : "#2E7D32"
    readonly property color moneyRed: Theme.dark ? "#EF5350" : "#D32F2F"

    spacing: 16

    ColumnLayout {
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        spacing: 2
        OrderTotalsRow {
            objectName: "itemsRow"
            Layout.fillWidth: true
            label: qsTr("items")
            value: StoreFormat.current.figure(totals.controller?.lines?.model.count ?? 0)
        }
        OrderTotalsRow {
            objectName: "subtotalRow"
            Layout.fillWidth: true
            label: qsTr("subtotal")
            value: StoreFormat.current.moneyOfCents(totals.controller?.amounts?.subtotalCents ?? 0)
        }
        OrderTotalsRow {
            objectName: "discountRow"
            Layout.fillWidth: true
            label: qsTr("discount")
            value: "- " + StoreFormat.current.moneyOfCents(totals.controller?.amounts?.discountCents ?? 0)
            valueColor: totals.moneyRed
        }
        OrderTotalsRow {
            objectName: "taxRow"
            Layout.fillWidth: true
            label: qsTr("tax")
            value: StoreFormat.current.moneyOfCents(totals.controller?.amounts?.totalTaxCents ?? 0)
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        Layout.alignment: Qt.AlignVCenter
        spacing: 2

        Label {
            visible: !totals.refundLayout
            text: qsTr("total")
            font.pixelSize: 16
            color: Theme.secondaryText
            Layout.alignment: Qt.AlignRight
        }
        Label {
            objectName: "amountDue"
            visible: !totals.refundLayout
            text: StoreFormat.current.moneyOfCents(totals.controller?.amounts?.grandTotalCents ?? 0)
            font.pixelSize: 30
            font.bold: true
            color: totals.moneyGreen
            horizontalAlignment: Text.AlignRight
            // A big sale on a narrow screen shrinks rather than spills.
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 14
            Layout.fillWidth: true
        }

        OrderTotalsRow {
            visible: totals.refundLayout
            Layout.fillWidth: true
            label: qsTr("total")
            value: StoreFormat.current.moneyOfCents(totals.controller?.amounts?.grandTotalCents ?? 0)
            valueColor: totals.moneyGreen
            valueSize: 18
            valueBold: true
        }
        OrderTotalsRow {
            objectName: "refundRow"
            visible: totals.refundLayout
            Layout.fillWidth: true
            label: qsTr("refund")
            value: StoreFormat.current.moneyOfCents(totals.controller?.refund?.refundTotalCents ?? 0)
            valueColor: totals.moneyRed
            valueSize: 25
            valueBold: true
        }
    }
}
