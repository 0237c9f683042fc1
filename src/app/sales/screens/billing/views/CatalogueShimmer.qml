import QtQuick
import Orvek

// The catalogue panel while it loads: a search bar, five chips and eight tiles.
Column {
    id: shimmer

    property int columns: 1
    readonly property real tileWidth: CatalogueLayout.tileWidth(width)

    spacing: 0
    clip: true

    ShimmerCard { width: shimmer.width; boxHeight: 47 }
    Row {
        spacing: 6
        Repeater {
            model: 5
            ShimmerCard { boxWidth: 80; boxHeight: 40 }
        }
    }
    Grid {
        columns: shimmer.columns
        columnSpacing: CatalogueLayout.tileGap
        rowSpacing: CatalogueLayout.tileGap - 16
        Repeater {
            model: 8
            ShimmerCard { boxWidth: shimmer.tileWidth; boxHeight: CatalogueLayout.tileHeight }
        }
    }
}
