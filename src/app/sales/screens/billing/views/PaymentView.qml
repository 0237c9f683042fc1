import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// The payment screen of the open order (or of a refund): the amount due, the
// payment lines, the customer's points, and the buttons that save the bill.
// Everything shown is the order controller's; the screen keeps only the refund flag.
Page {
    id: page

    property BillingController controller: null
    property bool isRefund: false

    readonly property Session permissions: controller ? controller.session : null
    readonly property bool restaurantBilling: controller?.billingModes?.extraRestaurantBillingEnabled ?? false
    function allowed(code) {
        return permissions !== null && permissions.flags !== undefined && permissions.flags !== null
               && permissions.flags[code] === true
    }
    readonly property bool finalBillingAllowed: !restaurantBilling || allowed("pos.final_bill")
    readonly property bool hasCustomer: controller !== null && controller.customer.customerId !== ""

    function money(amount) { return StoreFormat.money(amount) }
    function leave() { if (controller) controller.checkout.leavePaymentScreen() }

    // The screen never pops by itself: back goes through the controller.
    Keys.onBackPressed: (event) => { event.accepted = true; page.leave() }

    header: ToolBar {
        Material.background: page.Material.background
        Material.foreground: page.Material.foreground
        RowLayout {
            anchors.fill: parent
            ToolButton {
                objectName: "backButton"
                contentItem: AppIcon { name: "back"; color: page.Material.foreground }
                onClicked: page.leave()
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: qsTr("payment")
                font.pixelSize: 18
                font.weight: Font.DemiBold
            }
            Item { implicitWidth: 48 }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 10

        PaymentTotalsHeader {
            Layout.fillWidth: true
            amountDueCents: page.controller ? page.controller.payment.amountDueCents : 0
            totalGivenCents: page.controller ? page.controller.payment.totalGivenCents : 0
            balanceCents: page.controller ? page.controller.payment.balanceCents : 0
        }

        Label {
            Layout.fillWidth: true
            visible: text !== ""
            text: page.controller ? page.controller.payment.paymentProblem : ""
            color: Material.color(Material.Red)
            wrapMode: Text.WordWrap
        }

        // Why the bill cannot be taken here: the right it needs.
        Label {
            objectName: "missingRightNote"
            Layout.fillWidth: true
            visible: !page.finalBillingAllowed
            text: page.permissions !== null && !page.finalBillingAllowed ? page.permissions.missingRight("pos.final_bill") : ""
            color: Material.color(Material.Red)
            wrapMode: Text.WordWrap
        }

        Pane {
            Layout.fillWidth: true
            visible: page.restaurantBilling && (page.controller?.till?.isGuestBillEnable ?? false)
                     && page.allowed("pos.guest_bill")
            RowLayout {
                anchors.fill: parent
                Label { Layout.fillWidth: true; text: qsTr("do_you_want_to_print_guest_bill"); wrapMode: Text.WordWrap }
                BusyButton {
                    objectName: "guestBillButton"
                    flat: true
                    label: qsTr("guest_bill")
                    busy: page.controller !== null && page.controller.checkout.isGuestBillPrinting
                    onClicked: page.controller.checkout.pressGuestBill()
                }
            }
        }

        Flickable {
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentHeight: form.implicitHeight
            ScrollBar.vertical: ScrollBar {}

            ColumnLayout {
                id: form
                width: parent.width
                spacing: 10

                PaymentCustomerBox {
                    Layout.fillWidth: true
                    controller: page.controller
                    readOnly: page.isRefund
                }

                Flow {
                    Layout.fillWidth: true
                    visible: page.finalBillingAllowed
                    spacing: 10
                    Repeater {
                        model: page.controller && page.controller.payment.isPaymentMethodsLoading ? 4 : 0
                        delegate: Rectangle { width: 100; height: 96; radius: 12; color: Qt.rgba(0.5, 0.5, 0.5, 0.15) }
                    }
                    Repeater {
                        model: page.controller && !page.controller.payment.isPaymentMethodsLoading
                               ? page.controller.payment.paymentMethods : []
                        delegate: PaymentMethodTile {
                            required property var modelData
                            required property int index
                            objectName: "paymentMethod:" + modelData.code
                            label: modelData.label
                            picture: modelData.picture
                            selected: modelData.selected
                            enabled: modelData.enabled
                            onTapped: page.controller.payment.tapPaymentMethod(index)
                        }
                    }
                }

                MenuSeparator { Layout.fillWidth: true; visible: page.finalBillingAllowed }

                Repeater {
                    // By count, so typing into a line does not rebuild the cards.
                    model: page.finalBillingAllowed && page.controller ? page.controller.payment.paymentLineCount : 0
                    delegate: PaymentLineCard {
                        required property int index
                        objectName: "paymentLine" + index
                        Layout.fillWidth: true
                        controller: page.controller
                        lineIndex: index
                    }
                }

                PaymentRefundReason {
                    Layout.fillWidth: true
                    visible: page.isRefund && page.finalBillingAllowed
                    controller: page.controller
                }

                PaymentLoyaltySection {
                    Layout.fillWidth: true
                    visible: !page.isRefund && page.hasCustomer && page.controller.payment.pointsText !== ""
                    controller: page.controller
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            visible: page.restaurantBilling && page.allowed("pos.final_bill")
            Switch {
                text: qsTr("print_receipt")
                checked: page.controller !== null && page.controller.payment.printReceipt
                onToggled: page.controller.payment.printReceipt = checked
            }
            Item { Layout.fillWidth: true }
            ToolButton {
                visible: page.controller !== null && page.controller.payment.hasUpiLine
                contentItem: AppIcon { name: "scan"; color: page.Material.foreground }
                onClicked: {
                    page.controller.payment.openUpiSheet()
                    upiSheet.open()
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            Button {
                objectName: "cancelPaymentButton"
                Layout.fillWidth: true
                Layout.preferredWidth: 2
                implicitHeight: 56
                text: qsTr("cancel")
                enabled: page.controller !== null && !page.controller.checkout.isSavingBill
                onClicked: page.leave()
            }
            BusyButton {
                objectName: "billNowButton"
                Layout.fillWidth: true
                Layout.preferredWidth: 3
                highlighted: true
                label: page.isRefund ? qsTr("refund_now") : qsTr("bill_now")
                busy: page.controller !== null && page.controller.checkout.isSavingBill
                enabled: page.controller !== null && !busy && page.controller.payment.isPrintEnabled
                         && page.finalBillingAllowed && !(page.isRefund && page.controller.payment.refundReason === "")
                onClicked: page.controller.checkout.pressBillButton()
            }
        }
    }

    PaymentUpiSheet {
        id: upiSheet
        objectName: "upiSheet"
        controller: page.controller
    }
}
