import QtQuick
import QtQuick.Controls
import Orvek

// The sales page of the home view: the sales screen on the home's order controller.
// It takes the keys only while it is the page shown, so typing on the menu page
// never reaches the order.
BillingView {
    id: page
    required property HomeController home
    controller: home?.sales ?? null
    keyFocusWanted: parent && parent.SwipeView ? parent.SwipeView.isCurrentItem : true
}
