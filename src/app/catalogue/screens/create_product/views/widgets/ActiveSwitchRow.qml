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
        Label { text: row.active ? "Active" : "Inactive"; font.weight: Font.DemiBold }
        Label {
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            text: row.active ? "This product is available for sale" : "This product will be hidden from sales"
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
