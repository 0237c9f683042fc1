import QtQuick
import Orvek

// Sends the open order's kitchen order ticket.
KOTButtonFace {
    required property BillingController controller
    objectName: "kotButton"

    canSend: controller?.canSendKOT ?? false
    printing: controller?.isKOTPrinting ?? false
    onSendRequested: {
        if (typeof controller?.printKOT === "function")
            controller.printKOT()
    }
}
