import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// The preview pages under a zoom bar. Pages are drawn only as they scroll into
// view; pinching zooms, dragging pans, a double tap resets the zoom.
ColumnLayout {
    id: pane

    property ExecuteReportController controller: null
    readonly property real zoom: (controller?.zoomFactor) ?? 1
    readonly property real minZoom: 0.5
    readonly property real maxZoom: 3.0

    spacing: 8

    RowLayout {
        Layout.fillWidth: true
        spacing: 4
        ToolButton {
            objectName: "zoomOutButton"
            contentItem: AppIcon { name: "minus"; size: 20; color: Theme.text }
            ToolTip.visible: hovered
            ToolTip.text: qsTr("zoom_out")
            onClicked: pane.controller?.zoomOut()
        }
        Slider {
            objectName: "zoomSlider"
            Layout.fillWidth: true
            from: pane.minZoom
            to: pane.maxZoom
            value: Math.max(pane.minZoom, Math.min(pane.maxZoom, pane.zoom))
            onMoved: pane.controller?.setZoom(value)
        }
        ToolButton {
            objectName: "zoomInButton"
            contentItem: AppIcon { name: "plus"; size: 20; color: Theme.text }
            ToolTip.visible: hovered
            ToolTip.text: qsTr("zoom_in")
            onClicked: pane.controller?.zoomIn()
        }
    }

    ListView {
        id: pages
        objectName: "previewPages"
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        spacing: 12
        readonly property real pageWidth: Math.max(100, width - 8) * pane.zoom
        contentWidth: pageWidth + 8
        flickableDirection: Flickable.AutoFlickIfNeeded
        boundsBehavior: Flickable.StopAtBounds
        model: pane.controller?.preview ?? null
        ScrollBar.vertical: ScrollBar {}
        ScrollBar.horizontal: ScrollBar {}

        delegate: Item {
            id: slot
            required property int index
            width: pages.contentWidth
            height: sheet.height
            Rectangle {
                // The sheet's shadow, so a white page stands out on a light screen.
                x: sheet.x + 2
                y: 2
                width: sheet.width
                height: sheet.height
                color: Qt.rgba(0, 0, 0, 0.15)
            }
            ReportPageItem {
                id: sheet
                objectName: "previewPage"
                x: Math.max(4, (pages.width - width) / 2)
                width: pages.pageWidth
                height: width * 297 / 210
                preview: pane.controller?.preview ?? null
                pageIndex: slot.index
            }
        }

        PinchHandler {
            id: pinch
            target: null
            property real startZoom: 1
            onActiveChanged: if (active) startZoom = pane.zoom
            onActiveScaleChanged: if (active) pane.controller?.setZoom(startZoom * activeScale)
        }
        TapHandler {
            onDoubleTapped: pane.controller?.resetZoom()
        }
    }
}
