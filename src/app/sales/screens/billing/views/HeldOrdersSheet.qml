import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// The held orders of this context, newest first, searchable by order number; a tap
// brings one back onto the screen.
DraggableSheet {
    id: sheet
    objectName: "heldOrdersSheet"
    property BillingController controller: null

    function openFor(billing) {
        controller = billing
        search.text = ""
        billing.held.list.searchText = "" // the field starts empty, and so does the filter
        billing.held.loadHeldOrders()
        openSheet()
    }

    startShare: 0.6
    minimumShare: 0.3
    maximumShare: 0.95

    Connections {
        target: sheet.controller?.held ?? null
        function onHeldOrderPicked(restored) { sheet.close() }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        anchors.topMargin: 0
        spacing: 8

        TextField {
            id: search
            objectName: "heldSearchField"
            Layout.fillWidth: true
            placeholderText: qsTr("search_order_number")
            // The icons mirror in Arabic: the text keeps clear of them on either side.
            leftPadding: LayoutMirroring.enabled ? undefined : 40
            rightPadding: LayoutMirroring.enabled ? 40 : undefined
            onTextEdited: if (sheet.controller) sheet.controller.held.list.searchText = text
            AppIcon {
                anchors.left: parent.left
                anchors.leftMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                name: "search"
                size: 20
                color: Theme.hint
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            readonly property var rows: sheet.controller?.held.list.rows ?? []
            readonly property bool loading: sheet.controller?.held.list.isLoading ?? false

            Row {
                objectName: "heldLoading"
                anchors.centerIn: parent
                visible: parent.loading && parent.rows.length === 0
                spacing: 6
                Repeater {
                    model: 3
                    delegate: Rectangle {
                        required property int index
                        width: 10
                        height: 10
                        radius: 5
                        color: Theme.primary
                        SequentialAnimation on y {
                            running: visible
                            loops: Animation.Infinite
                            PauseAnimation { duration: index * 120 }
                            NumberAnimation { from: 0; to: -8; duration: 250; easing.type: Easing.OutQuad }
                            NumberAnimation { from: -8; to: 0; duration: 250; easing.type: Easing.InQuad }
                            PauseAnimation { duration: (2 - index) * 120 }
                        }
                    }
                }
            }
            Label {
                objectName: "noHeldOrders"
                anchors.centerIn: parent
                visible: !parent.loading && parent.rows.length === 0
                text: qsTr("no_held_orders")
                color: Theme.secondaryText
            }

            ListView {
                id: list
                objectName: "heldOrdersList"
                anchors.fill: parent
                clip: true
                model: parent.rows
                enabled: !(sheet.controller?.actions?.isOrderActionRunning ?? false)
                opacity: enabled ? 1 : 0.6
                delegate: HeldOrderRow {
                    width: list.width
                    controller: sheet.controller
                    onPicked: (id) => sheet.controller.held.startPickHeldOrder(id)
                }
            }
            BusyIndicator {
                anchors.centerIn: parent
                running: sheet.controller?.actions?.isOrderActionRunning ?? false
                visible: running
            }
        }
    }
}
