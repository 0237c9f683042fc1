import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// The product's fields, checked on save.
ColumnLayout {
    id: form

    required property CreateProductController controller
    property bool wide: true
    readonly property var errors: controller?.fieldErrors ?? ({})
    spacing: 10

    ProductTextField {
        objectName: "categoryField"
        Layout.fillWidth: true
        label: qsTr("category_required_label")
        readOnly: true
        text: form.controller?.selectedCategoryName ?? ""
        error: form.errors.category ?? ""
        onTapped: categorySheet.open()
    }
    ProductTextField {
        objectName: "barcodeField"
        Layout.fillWidth: true
        label: qsTr("barcode")
        mandatory: true
        text: form.controller?.barcode ?? ""
        error: (form.controller?.barcodeError ?? "") || (form.errors.barcode ?? "")
        hint: form.controller?.barcodeHint ?? ""
        onEdited: text => form.controller.barcode = text
    }
    ProductTextField {
        objectName: "nameField"
        Layout.fillWidth: true
        label: qsTr("product_name")
        mandatory: true
        text: form.controller?.name ?? ""
        error: (form.controller?.nameError ?? "") || (form.errors.name ?? "")
        onEdited: text => form.controller.name = text
    }
    NameLimit {
        objectName: "nameFieldLimit"
        kind: "product"
        text: form.controller?.name ?? ""
        fieldMessage: (form.controller?.nameError ?? "") || (form.errors.name ?? "")
    }
    ProductTextField {
        objectName: "taxField"
        Layout.fillWidth: true
        label: qsTr("tax_required_label")
        readOnly: true
        text: form.controller?.selectedTaxName ?? ""
        error: form.errors.tax ?? ""
        onTapped: taxSheet.open()
    }
    ProductTextField {
        objectName: "priceField"
        Layout.fillWidth: true
        label: qsTr("price")
        mandatory: true
        inputMethodHints: Qt.ImhFormattedNumbersOnly
        text: form.controller?.priceText ?? ""
        error: form.errors.price ?? ""
        onEdited: text => form.controller.priceText = text
    }
    ProductTextField {
        objectName: "sellPriceField"
        Layout.fillWidth: true
        label: qsTr("price_plus_tax")
        inputMethodHints: Qt.ImhFormattedNumbersOnly
        text: form.controller?.sellPriceText ?? ""
        onEdited: text => form.controller.sellPriceText = text
    }
    ProductTextField {
        objectName: "skuField"
        Layout.fillWidth: true
        label: qsTr("sku")
        text: form.controller?.sku ?? ""
        onEdited: text => form.controller.sku = text
    }
    ProductTypeSelector {
        visible: !form.wide
        controller: form.controller
    }

    ProductSelectionSheet {
        id: categorySheet
        parent: Overlay.overlay
        hint: qsTr("search_category_hint")
        items: form.controller?.categoryOptions ?? []
        onChosen: item => form.controller.selectCategory(item.id)
    }
    ProductSelectionSheet {
        id: taxSheet
        parent: Overlay.overlay
        hint: qsTr("search_tax_hint")
        items: form.controller?.taxOptions ?? []
        onChosen: item => form.controller.selectTax(item.id)
    }
}
