import QtQuick
import Orvek

// "/create-price-list": the code and name of a price list.
CatalogueEditorPage {
    id: page
    required property CreatePriceListController controller
    objectName: "createPriceListView"
    editor: controller
    newTitle: "Create Price List"
    editTitle: "Update Price List"

    CatalogueField {
        objectName: "codeField"
        label: "Code"
        hint: "e.g., PL01, SEASONAL"
        text: page.controller?.code ?? ""
        error: page.controller?.requiredErrors["code"] ?? page.controller?.codeError ?? ""
        onEdited: (text) => { if (page.controller) page.controller.code = text }
    }
    CatalogueField {
        objectName: "nameField"
        label: qsTr("name")
        nameKind: "price_list"
        hint: "e.g., Standard Price, Weekend Sale"
        text: page.controller?.title ?? ""
        error: page.controller?.requiredErrors["title"] ?? page.controller?.titleError ?? ""
        onEdited: (text) => { if (page.controller) page.controller.title = text }
    }
}
