import QtQuick

// Placeholder until the tile button is built: keeps the sales screen's frame loadable.
Item {
    property string icon
    property string tooltip
    property color color
    property var action: null
    implicitWidth: 40
    implicitHeight: 40
}
