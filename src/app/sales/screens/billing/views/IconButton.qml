import QtQuick
import QtQuick.Controls
import Orvek

// A small tile with an icon on a faint wash of its own colour. A tap runs the
// action; a tile without one looks the same and does nothing. A tile whose action
// the member's role does not allow (`refusal`, the right in words) is greyed, takes
// no tap, and its tooltip names the right.
Item {
    id: tile

    property string icon
    property string tooltip
    property color color: AppColors.grey600
    property var action: null
    property string refusal: ""
    readonly property bool allowed: refusal.length === 0
    readonly property color shownColor: allowed ? color : AppColors.grey500

    implicitWidth: 36
    implicitHeight: 36

    function activate() {
        if (tile.allowed && typeof tile.action === "function")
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
        opacity: tile.allowed ? 1 : 0.5
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Qt.rgba(tile.shownColor.r, tile.shownColor.g, tile.shownColor.b, pointer.pressed ? 0.35 : 0.2)
        }
        AppIcon {
            anchors.centerIn: parent
            name: tile.icon
            color: tile.shownColor
            size: 20
        }
    }

    MouseArea {
        id: pointer
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: tile.allowed && typeof tile.action === "function" ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: tile.activate()
    }

    ToolTip.visible: pointer.containsMouse && ToolTip.text !== ""
    ToolTip.text: tile.allowed ? tile.tooltip : tile.refusal
    ToolTip.delay: 400
}
