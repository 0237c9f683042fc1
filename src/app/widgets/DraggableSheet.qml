import QtQuick
import QtQuick.Controls
import Orvek

// A modal sheet rising from the bottom edge, with a drag handle that moves its
// height between a minimum and a maximum share of the window. The handle drags
// the sheet; swipes inside it scroll its content. Dragging it below its minimum
// closes it, like tapping beside it or pressing Escape.
//
// The drawer spans the whole window and draws the sheet at its foot: a drawer that
// is not interactive (so that swipes reach the content) ignores its close policy,
// and the tap beside the sheet lands on the drawer's own transparent part instead.
Drawer {
    id: sheet

    // Shares of the window's height.
    property real startShare: 0.6
    property real minimumShare: 0.25
    property real maximumShare: 0.95
    property real share: startShare
    readonly property real windowHeight: parent ? parent.height : 800
    // What sits under the handle.
    default property alias content: body.data
    property alias handle: handleArea

    // Opens at its starting height.
    function openSheet() {
        share = startShare
        open()
    }

    // On the window's overlay whatever item declares it: sized from a small parent
    // (the order header) the sheet was a sliver.
    parent: Overlay.overlay
    edge: Qt.BottomEdge
    width: parent ? parent.width : 400
    height: windowHeight
    padding: 0
    modal: true
    interactive: false
    background: Item {}

    Shortcut {
        sequences: [StandardKey.Cancel, "Back"]
        enabled: sheet.opened
        onActivated: sheet.close()
    }

    MouseArea {
        objectName: "besideSheet"
        anchors { left: parent.left; right: parent.right; top: parent.top; bottom: panel.top }
        onClicked: sheet.close()
    }

    Rectangle {
        id: panel
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: sheet.windowHeight * sheet.share
        color: Theme.surface
        radius: 16
        Rectangle {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: parent.radius
            color: parent.color
        }
        Item {
            id: handleArea
            objectName: "sheetHandle"
            anchors { left: parent.left; right: parent.right; top: parent.top }
            height: 24
            Rectangle {
                anchors.centerIn: parent
                width: 40
                height: 4
                radius: 2
                color: Theme.hint
            }
            DragHandler {
                target: null
                yAxis.enabled: true
                xAxis.enabled: false
                property real grabShare: sheet.startShare
                onActiveChanged: {
                    if (active) {
                        grabShare = sheet.share
                    } else if (grabShare - translation.y / sheet.windowHeight < sheet.minimumShare - 0.05) {
                        sheet.close()
                    }
                }
                onTranslationChanged: {
                    const next = grabShare - translation.y / sheet.windowHeight
                    sheet.share = Math.max(sheet.minimumShare, Math.min(sheet.maximumShare, next))
                }
            }
        }

        Item {
            id: body
            anchors { left: parent.left; right: parent.right; top: handleArea.bottom; bottom: parent.bottom }
        }
    }
}
