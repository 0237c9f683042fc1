import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvek

// A screen's app bar: flat on the screen background, its title and icons in the main
// text colour. Material would fill a plain tool bar with the brand colour and lift it
// with a shadow.
ToolBar {
    Material.elevation: 0
    Material.foreground: Theme.text
    background: Rectangle {
        implicitHeight: 48
        color: Theme.screenBackground
    }
}
