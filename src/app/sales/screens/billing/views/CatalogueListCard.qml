import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// A product of the catalogue list: a small picture, its name and price. A tap adds
// it to the order.
ItemDelegate {
    id: card

    required property var product
    property bool showsPicture: true
    signal tapped()

    padding: 0
    // The picture and the card's face share one rectangle: nothing of the picture
    // stands outside the card.
    topInset: 0
    bottomInset: 0
    leftInset: 0
    rightInset: 0
    clip: true
    background: Rectangle {
        radius: 8
        color: Theme.surface
        border.color: Qt.rgba(0, 0, 0, 0.08)
    }

    contentItem: RowLayout {
        spacing: 8
        Item {
            visible: card.showsPicture
            Layout.preferredWidth: 50
            Layout.fillHeight: true
            Layout.maximumHeight: 50
            clip: true
            CataloguePicture {
                anchors.fill: parent
                source: card.product.imageUrl
            }
            CatalogueCodePill {
                anchors { top: parent.top; right: parent.right; margins: 2 }
                code: card.product.code
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: card.showsPicture ? 0 : 8
            Layout.rightMargin: 8
            spacing: 2
            Label {
                Layout.fillWidth: true
                text: card.product.name
                horizontalAlignment: Text.AlignLeft // set, so that it mirrors: a Latin name keeps to the start in Arabic
                font.bold: true
                elide: Text.ElideRight
            }
            Label {
                Layout.fillWidth: true
                text: StoreFormat.current.moneyOfCents(card.product.priceCents)
                horizontalAlignment: Text.AlignLeft // set, so that it mirrors: a Latin name keeps to the start in Arabic
                color: Theme.primary
                elide: Text.ElideRight
            }
        }
    }

    onClicked: tapped()
}
