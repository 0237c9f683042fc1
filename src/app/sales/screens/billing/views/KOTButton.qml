import QtQuick
import Orvek

// Sends the open order's kitchen order ticket.
KOTButtonFace {
    required property BillingController controller
    objectName: "kotButton"

    canSend: controller?.kitchen?.canSendKOT ?? false
    printing: controller?.kitchen?.isKOTPrinting ?? false
    onSendRequested: controller?.kitchen.printKOT()
}
