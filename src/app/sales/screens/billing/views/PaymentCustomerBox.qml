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
                onTapped: {
                    if (box.attached)
                        box.controller?.customer.showDetails()
                    else
                        box.controller?.customer.showPicker()
                }
            }
        }
        ToolButton {
            visible: !box.readOnly && box.attached
            ToolTip.text: qsTr("remove_customer")
            ToolTip.visible: hovered
            contentItem: AppIcon { name: "close"; color: Material.color(Material.Red) }
            onClicked: box.controller?.customer.detach()
        }
        Button {
            visible: !box.readOnly && !box.attached
            flat: true
            text: qsTr("add")
            onClicked: box.controller?.customer.showPicker()
        }
    }
}
