import QtQuick
import Orvek

// Placeholder until the kitchen-ticket button is built: keeps the order header loadable.
Item {
    required property BillingController controller
    implicitWidth: 64
    implicitHeight: 36
}
