import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// One table on the board, placed by the floor's layout: its name, its seats or
// a lock when another member holds it, and its status dot. A tap opens it; a
// long press asks for a new status (not while it is occupied).
Item {
    id: tile

    required property string tableId
    required property string shownName
    required property int seats
    required property string status
    required property string lockedBy
    required property string lockedOn
    required property real planX
    required property real planY
    required property real angle
    required property real tileWidth
    required property real tileHeight

    property real layoutScale: 1
    property real offsetX: 0
    property real offsetY: 0
    property string currentMemberId: ""
    property string currentTerminalId: ""

    signal tapped(string tableId)
    signal statusSheetWanted(string tableId, string shownName, string status)

    // A lock is a member's on one terminal: the same member's table open on
    // another terminal is held too.
    readonly property bool heldByAnother: lockedBy.length > 0
                                          && (lockedBy !== currentMemberId
                                              || (lockedOn.length > 0 && lockedOn !== currentTerminalId))
    readonly property color statusColor: colours.tile(status)

    TableStatusColors { id: colours }

    objectName: "tableTile_" + shownName
    x: offsetX + planX * layoutScale
    y: offsetY + planY * layoutScale
    width: tileWidth
    height: Math.max(content.implicitHeight + 8, tileHeight)
    transform: [
        Scale { xScale: tile.layoutScale === 0 ? 1 : tile.layoutScale; yScale: xScale },
        Rotation {
            origin.x: tile.width * (tile.layoutScale === 0 ? 1 : tile.layoutScale) / 2
            origin.y: tile.height * (tile.layoutScale === 0 ? 1 : tile.layoutScale) / 2
            angle: tile.angle
        }
    ]

    Rectangle {
        id: body
        anchors.fill: parent
        radius: 12
        border.color: AppColors.withAlpha("white", 0.25)
        border.width: 1
        gradient: Gradient {
            orientation: Gradient.Vertical
            GradientStop { position: 0; color: AppColors.withAlpha(tile.statusColor, 0.9) }
            GradientStop { position: 1; color: AppColors.withAlpha(tile.statusColor, 0.7) }
        }
        Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }

        // The band across the top: rounded where the tile is, straight below.
        Item {
            anchors { left: parent.left; right: parent.right; top: parent.top }
            height: 24
            clip: true
            Rectangle {
                width: parent.width
                height: parent.height + body.radius
                radius: body.radius
                color: AppColors.withAlpha("white", 0.15)
            }
        }
    }

    ColumnLayout {
        id: content
        anchors.centerIn: parent
        width: parent.width - 8
        spacing: 2

        Item { Layout.preferredHeight: 16 }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: tile.shownName
            elide: Text.ElideRight
            maximumLineCount: 1
            color: "white"
            font.bold: true
        }
        Rectangle {
            objectName: "seatPill"
            visible: !tile.heldByAnother
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: seatsText.implicitWidth + 14
            implicitHeight: seatsText.implicitHeight + 4
            radius: height / 2
            color: AppColors.withAlpha("white", 0.25)
            Label {
                id: seatsText
                anchors.centerIn: parent
                text: StoreFormat.figure(tile.seats)
                color: "white"
                font.pixelSize: 11
            }
        }
        AppIcon {
            objectName: "lockIcon"
            visible: tile.heldByAnother
            Layout.alignment: Qt.AlignHCenter
            name: "lock"
            size: 16
            color: "white"
        }
        Rectangle {
            visible: tile.status.length > 0
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 8
            implicitHeight: 8
            radius: 4
            color: colours.dot(tile.status)
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: tile.tapped(tile.tableId)
        onPressAndHold: {
            if (tile.status !== "occupied")
                tile.statusSheetWanted(tile.tableId, tile.shownName, tile.status)
        }
    }
}
