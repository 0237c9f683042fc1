import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// Whether the product is offered for sale.
RowLayout {
    id: row

    required property CreateProductController controller
    readonly property bool active: controller?.isActive ?? true
    spacing: 12

    AppIcon { name: row.active ? "check" : "close"; color: row.active ? "#2e7d32" : "#d32f2f" }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 0
        Label { text: row.active ? qsTr("active") : qsTr("inactive"); font.weight: Font.DemiBold }
        Label {
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            text: row.active ? qsTr("product_available_for_sale") : qsTr("product_hidden_from_sales")
            color: row.Material.hintTextColor
            font.pixelSize: 12
        }
    }
    Switch {
        objectName: "activeSwitch"
        checked: row.active
        onToggled: row.controller.isActive = checked
    }
}
