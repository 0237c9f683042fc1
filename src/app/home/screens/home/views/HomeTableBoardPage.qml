import QtQuick
import Orvek

// The table board page of the home view, on the home's board controller.
RestaurantView {
    controller: Registry.find("orvek::RestaurantController")
}
