import QtQuick
import Orvek

// The table board page of the home view, on the home's board controller. The board's
// logo goes back the way the home's back action does.
RestaurantView {
    required property HomeController home
    controller: home?.board ?? null
    onHomeRequested: home?.onBackPressed()
}
