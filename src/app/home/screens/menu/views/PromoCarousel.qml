import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// Two promotion cards, one at a time, moving on every 3 seconds.
Item {
    id: carousel
    required property Menucontroller controller
    implicitHeight: 80

    SwipeView {
        id: cards
        anchors.fill: parent
        clip: true
        Component.onCompleted: contentItem.highlightMoveDuration = 800

        PromoCard {
            tint: Material.primary
            logoUrl: Promotions.tamziLogoUrl
            logoSize: 50
            text: qsTr("tamzi_promo_desc")
            aboutTitle: qsTr("about_tamzi")
            aboutText: qsTr("tamzi_about_desc")
            onOpened: carousel.controller.openLink(Promotions.tamziWebsite)
        }
        PromoCard {
            tint: Material.accent
            logoUrl: Promotions.orvekInvoiceLogoUrl
            logoSize: 45
            text: qsTr("orvek_invoice_promo_desc")
            aboutTitle: qsTr("about_orvek_invoice")
            aboutText: qsTr("orvek_invoice_about_desc")
            onOpened: carousel.controller.openLink(Promotions.orvekInvoiceUrl)
        }
    }
    Timer {
        interval: 3000
        repeat: true
        running: carousel.visible
        onTriggered: cards.currentIndex = (cards.currentIndex + 1) % cards.count
    }
}
