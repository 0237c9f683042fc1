import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// Quantity-based or weight / scale-based.
ColumnLayout {
    id: selector

    required property CreateProductController controller
    spacing: 4

    Label { text: qsTr("product_type"); font.weight: Font.DemiBold }
    CompactRadioItem {
        objectName: "quantityBased"
        value: true
        label: qsTr("quantity_based")
        checked: selector.controller?.isQuantityBased ?? true
        onPicked: value => selector.controller.isQuantityBased = value
    }
    CompactRadioItem {
        objectName: "weightBased"
        value: false
        label: qsTr("weight_scale_based")
        checked: !(selector.controller?.isQuantityBased ?? true)
        onPicked: value => selector.controller.isQuantityBased = value
    }
}
