import QtQuick
import Orvek

// Placeholder until the panel is built: keeps the sales screen's frame loadable.
Item {
    required property BillingController controller
}
