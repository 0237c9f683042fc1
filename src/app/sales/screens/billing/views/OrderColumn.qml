import QtQuick
import QtQuick.Layouts
import Orvek

// The order as both layouts show it: the top bar, the order header and the order
// lines under their column titles. A table order has no top bar: its way out is the
// header's logo.
ColumnLayout {
    id: column
    required property BillingController controller
    // What stands in for the top bar during a table order (the desk layout keeps a strip).
    property real restaurantStripHeight: 0

    readonly property bool restaurant: controller?.context?.isRestaurantMode ?? false
    spacing: 0

    SalesTopBar {
        objectName: "salesTopBar"
        visible: !column.restaurant
        Layout.fillWidth: true
        source: column.controller?.topBar ?? null
        closeRouteFirst: (column.controller?.context?.isEdit ?? false) || (column.controller?.context?.isRefund ?? false)
    }
    Item {
        visible: column.restaurant
        Layout.fillWidth: true
        Layout.preferredHeight: column.restaurantStripHeight
    }
    OrderHeaderSection {
        Layout.fillWidth: true
        controller: column.controller
    }
    OrderItemsSection {
        Layout.fillWidth: true
        Layout.fillHeight: true
        controller: column.controller
    }
}
