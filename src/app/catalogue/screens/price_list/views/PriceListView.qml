import QtQuick
import Orvek

// "/price-list": the store's price lists.
CatalogueTablePage {
    required property PriceListController controller
    objectName: "priceListView"
    table: controller
    screenTitle: "Price Lists"
    searchHint: "Search price lists..."
    addTooltip: "Add Price List"
    emptyText: "No price lists found."
    missingTitle: "No Name"
    createCode: "price_list.create"
    editCode: "price_list.edit"
    deleteCode: "price_list.delete"
}
