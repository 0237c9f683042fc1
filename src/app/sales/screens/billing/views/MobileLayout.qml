import QtQuick
import Orvek

// The narrow arrangement: the order column alone; the keypad and catalogue stand
// in the bottom panel.
OrderColumn {
    restaurantStripHeight: 0
}
