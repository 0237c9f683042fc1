import QtQuick
import QtQuick.Controls
import Orvek

// The catalogue as compact cards 200 wide, 8 apart, wrapping.
GridView {
    id: list

    property var products: []
    signal productTapped(var product)

    clip: true
    boundsBehavior: Flickable.StopAtBounds
    model: products
    cellWidth: Math.min(208, width)
    cellHeight: 58
    ScrollBar.vertical: ScrollBar {}

    delegate: Item {
        id: cell
        required property var product
        width: list.cellWidth
        height: list.cellHeight
        CatalogueListCard {
            width: Math.min(200, list.width)
            height: 50
            product: cell.product
            showsPicture: list.width > 80
            onTapped: list.productTapped(cell.product)
        }
    }
}
