import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// One table on the floor plan editor's canvas, placed by the canvas's fit. It
// is dragged by the pointer: every move while pressed hands the move, in plan
// units, to `moved`. A tap selects it; a long press asks for its actions.
Item {
    id: tile

    required property string tableId
    required property string shownName
    required property int seats
    required property string status
    required property real planX
    required property real planY
    required property real angle
    required property real tileWidth

    property real layoutScale: 1
    property real offsetX: 0
    property real offsetY: 0
    readonly property real shownScale: layoutScale === 0 ? 1 : layoutScale

    signal tapped(string tableId)
    signal longPressed(string tableId)
    signal moved(string tableId, real dx, real dy)
    signal released(string tableId)

    objectName: "planTile_" + shownName
    x: offsetX + planX * shownScale
    y: offsetY + planY * shownScale
    width: tileWidth
    height: content.implicitHeight + 8
    Behavior on width { NumberAnimation { duration: 200 } }
    Behavior on height { NumberAnimation { duration: 200 } }
    transform: [
        Scale { xScale: tile.shownScale; yScale: tile.shownScale },
        Rotation {
            origin.x: tile.width * tile.shownScale / 2
            origin.y: tile.height * tile.shownScale / 2
            angle: tile.angle
        }
    ]

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: Theme.surface
        border.color: drag.pressed ? Theme.primary : Theme.border
        border.width: drag.pressed ? 2 : 1
    }

    ColumnLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        spacing: 4

        // The header strip with its handle bar.
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 16
            radius: 10
            color: AppColors.withAlpha(Theme.primary, 0.15)
            Rectangle {
                anchors.centerIn: parent
                width: 24
                height: 4
                radius: 2
                color: AppColors.withAlpha(Theme.primary, 0.5)
            }
        }
        Label {
            Layout.fillWidth: true
            Layout.leftMargin: 6
            Layout.rightMargin: 6
            horizontalAlignment: Text.AlignHCenter
            text: tile.shownName
            elide: Text.ElideRight
            maximumLineCount: 1
            font.bold: true
        }
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 4
            spacing: 6
            Rectangle {
                objectName: "seatBadge"
                implicitWidth: seatsText.implicitWidth + 14
                implicitHeight: seatsText.implicitHeight + 4
                radius: height / 2
                color: AppColors.withAlpha(Theme.primary, 0.2)
                Label {
                    id: seatsText
                    anchors.centerIn: parent
                    text: tile.seats
                    font.pixelSize: 11
                }
            }
            Rectangle {
                visible: tile.status.length > 0
                implicitWidth: 8
                implicitHeight: 8
                radius: 4
                color: "#43A047"
            }
        }
    }

    MouseArea {
        id: drag
        property point last
        property bool dragged: false
        anchors.fill: parent
        preventStealing: true
        onPressed: mouse => {
            last = mapToItem(tile.parent, mouse.x, mouse.y)
            dragged = false
        }
        onPositionChanged: mouse => {
            const now = mapToItem(tile.parent, mouse.x, mouse.y)
            const dx = now.x - last.x
            const dy = now.y - last.y
            last = now
            if (dx === 0 && dy === 0)
                return
            dragged = true
            tile.moved(tile.tableId, dx / tile.shownScale, dy / tile.shownScale)
        }
        onReleased: tile.released(tile.tableId)
        onCanceled: tile.released(tile.tableId)
        onClicked: if (!dragged) tile.tapped(tile.tableId)
        onPressAndHold: if (!dragged) tile.longPressed(tile.tableId)
    }
}
