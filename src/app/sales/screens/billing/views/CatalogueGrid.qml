import QtQuick
import QtQuick.Controls
import Orvek

// The catalogue as picture tiles, 120 high, 10 apart in both directions.
GridView {
    id: grid

    property int columns: 1
    property var products: []
    signal productTapped(var product)

    readonly property real tileWidth: CatalogueLayout.tileWidth(width)

    clip: true
    boundsBehavior: Flickable.StopAtBounds
    model: products
    cellWidth: width / columns
    cellHeight: CatalogueLayout.tileHeight + CatalogueLayout.tileGap
    ScrollBar.vertical: ScrollBar {}

    delegate: Item {
        id: cell
        required property int index
        required property var product
        width: grid.cellWidth
        height: grid.cellHeight
        CatalogueTile {
            // Shifts each column so that the gaps fall only between tiles.
            x: (cell.index % grid.columns) * CatalogueLayout.tileGap / grid.columns
            width: grid.tileWidth
            height: CatalogueLayout.tileHeight
            product: cell.product
            onTapped: grid.productTapped(cell.product)
        }
    }
}
