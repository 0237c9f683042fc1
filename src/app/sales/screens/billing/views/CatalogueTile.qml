import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvek

// A product of the catalogue grid: its picture, its name and price over a dark
// fade, and its short code. A tap adds it to the order.
Pane {
    id: tile

    required property var product
    signal tapped()

    padding: 0
    Material.elevation: 2
    Material.background: Theme.surface

    contentItem: Item {
        clip: true
        CataloguePicture {
            anchors.fill: parent
            source: tile.product.imageUrl
        }
        Rectangle {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: parent.height / 2 + 10
            gradient: Gradient {
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.75) }
            }
        }
        Column {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 8 }
            spacing: 2
            Label {
                width: parent.width
                text: tile.product.name
                color: "white"
                font.bold: true
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            Label {
                width: parent.width
                text: StoreFormat.current.moneyOfCents(tile.product.priceCents)
                color: Qt.lighter(Theme.primary, 1.25)
                font.bold: true
                elide: Text.ElideRight
            }
        }
        CatalogueCodePill {
            anchors { top: parent.top; right: parent.right; margins: 6 }
            code: tile.product.code
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: tile.tapped()
    }
}
