import QtQuick
import QtQuick.Controls
import Orvek

// A small tile with an icon on a faint wash of its own colour. A tap runs the
// action; a tile without one looks the same and does nothing.
Item {
    id: tile

    property string icon
    property string tooltip
    property color color: AppColors.grey600
    property var action: null

    implicitWidth: 36
    implicitHeight: 36

    function activate() {
        if (typeof tile.action === "function")
            tile.action()
    }

    // The slight lift: a soft edge under the tile.
    Rectangle {
        anchors.fill: face
        anchors.topMargin: 1.5
        anchors.bottomMargin: -1.5
        radius: face.radius
        color: Qt.rgba(0, 0, 0, 0.12)
    }

    Rectangle {
        id: face
        anchors.fill: parent
        radius: 8
        color: Theme.surface
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Qt.rgba(tile.color.r, tile.color.g, tile.color.b, pointer.pressed ? 0.35 : 0.2)
        }
        AppIcon {
            anchors.centerIn: parent
            name: tile.icon
            color: tile.color
            size: 20
        }
    }

    MouseArea {
        id: pointer
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: typeof tile.action === "function" ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: tile.activate()
    }

    ToolTip.visible: pointer.containsMouse && tile.tooltip !== ""
    ToolTip.text: tile.tooltip
    ToolTip.delay: 400
}
