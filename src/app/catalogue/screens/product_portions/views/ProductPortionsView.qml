import QtQuick
import Orvek

// "/product-portions": the store's portion types; leaving answers true.
CatalogueTablePage {
    required property ProductPortionsController controller
    objectName: "productPortionsView"
    table: controller
    screenTitle: qsTr("Portions")
    searchHint: "Search portions..."
    addTooltip: qsTr("add_portion")
    emptyText: "No portions found."
    missingTitle: "No Label"
    createCode: "catalog.portion.create"
    editCode: "catalog.portion.edit"
    deleteCode: "catalog.portion.delete"
    backResult: true
}
