import QtQuick
import Orvek

// "/create-product-portion": the code, label and receipt label of a portion type.
CatalogueEditorPage {
    id: page
    required property CreateProductPortionController controller
    objectName: "createProductPortionView"
    editor: controller
    newTitle: "Create Portion"
    editTitle: "Update Portion"

    CatalogueField {
        objectName: "codeField"
        label: "Code"
        hint: "e.g., STD, LRG"
        text: page.controller?.code ?? ""
        error: page.controller?.requiredErrors["code"] ?? page.controller?.codeError ?? ""
        onEdited: (text) => { if (page.controller) page.controller.code = text }
    }
    CatalogueField {
        objectName: "labelField"
        label: qsTr("portion_label")
        nameKind: "portion_type"
        hint: "e.g., Standard, Large"
        text: page.controller?.title ?? ""
        error: page.controller?.requiredErrors["title"] ?? page.controller?.titleError ?? ""
        onEdited: (text) => { if (page.controller) page.controller.title = text }
    }
    CatalogueField {
        objectName: "printLabelField"
        label: "Print Label"
        hint: "Label to show on receipts"
        text: page.controller?.printLabel ?? ""
        error: page.controller?.requiredErrors["printLabel"] ?? ""
        onEdited: (text) => { if (page.controller) page.controller.printLabel = text }
    }
}
