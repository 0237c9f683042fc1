import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// The customer of the order. On a refund it only shows them; otherwise it opens
// the customer picker or details and detaches the customer.
Pane {
    id: box

    property BillingController controller: null
    property bool readOnly: false
    readonly property bool attached: controller !== null && controller.customer.customerId !== ""
    readonly property var customer: controller ? controller.customer.selectedCustomer : undefined

    // The picker and the details dialog belong to the order's customer part;
    // the box calls them when the order controller offers one.
    function call(name) {
        const part = controller ? controller.customer : null
        if (part && typeof part[name] === "function")
            part[name]()
    }

    Material.elevation: 1

    RowLayout {
        anchors.fill: parent
        spacing: 10
        AppIcon {
            name: box.attached ? "check" : "people"
            color: box.attached ? Material.color(Material.Green) : box.Material.foreground
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            Label {
                Layout.fillWidth: true
                text: box.attached ? (box.customer && box.customer.name ? box.customer.name : qsTr("customer"))
                                   : qsTr("no_customer_attached")
                font.bold: box.attached
                elide: Text.ElideRight
            }
            Label {
                Layout.fillWidth: true
                visible: text !== ""
                text: box.attached && box.customer && box.customer.phone ? box.customer.phone : ""
                opacity: 0.7
            }
            TapHandler {
                enabled: !box.readOnly
                onTapped: box.call(box.attached ? "showDetails" : "showPicker")
            }
        }
        ToolButton {
            visible: !box.readOnly && box.attached
            ToolTip.text: qsTr("remove_customer")
            ToolTip.visible: hovered
            contentItem: AppIcon { name: "close"; color: Material.color(Material.Red) }
            onClicked: box.call("detach")
        }
        Button {
            visible: !box.readOnly && !box.attached
            flat: true
            text: qsTr("add")
            onClicked: box.call("showPicker")
        }
    }
}
