import QtQuick
import QtQuick.Controls
import Orvek

// The current date and time in the store's zone and pattern; every clock on screen
// shares one ClockController.
Label {
    readonly property QtObject clock: SharedParts.clock()
    text: clock ? clock.text : ""
}
