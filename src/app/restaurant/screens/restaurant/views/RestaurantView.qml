import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// The live table board: the floors as chips, the chosen floor's tables placed
// as on its plan, and the colours' legend. Shown on the home page and as the
// route "/restaurant" (also to pick a transfer's target table).
Page {
    id: page
    required property RestaurantController controller
    background: null

    // The logo: the home page answers it; the board shown alone has nowhere to go.
    signal homeRequested()

    readonly property bool floorsLoading: controller?.isFloorLoading ?? false
    readonly property bool tablesLoading: controller?.isTableLoading ?? false
    readonly property int floorCount: controller?.floors?.count ?? 0
    readonly property int tableCount: controller?.tables?.count ?? 0
    // Bumped on every load of the tables, so the layout follows them.
    property int tablesRevision: 0

    Connections {
        target: page.controller?.tables ?? null
        function onModelReset() { page.tablesRevision++ }
        function onDataChanged() { page.tablesRevision++ }
    }

    TableStatusColors { id: colours }

    // Other terminals open and free tables too: the board reads them again
    // when it comes back into view or the window regains focus, and every few
    // seconds while it is shown.
    readonly property bool following: visible && Qt.application.state === Qt.ApplicationActive
    onFollowingChanged: if (following) page.controller?.followOtherTerminals()
    Timer {
        objectName: "tableBoardRefresh"
        interval: 5000
        repeat: true
        running: page.following && page.floorCount > 0
        onTriggered: page.controller?.followOtherTerminals()
    }

    AppBackground {
        anchors.fill: parent

        ColumnLayout {
            anchors.fill: parent
            anchors.topMargin: 12
            anchors.bottomMargin: 12
            spacing: 12

            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 8
                Layout.rightMargin: 8
                spacing: 8

                RoundButton {
                    objectName: "boardLogo"
                    implicitWidth: 44
                    implicitHeight: 44
                    radius: 10
                    contentItem: Image {
                        source: "qrc:/assets/images/orvek_logo.svg"
                        sourceSize.width: 30
                        fillMode: Image.PreserveAspectFit
                    }
                    onClicked: page.homeRequested()
                }

                Item {
                    objectName: "floorsBar"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 44

                    Row {
                        visible: page.floorsLoading
                        spacing: 8
                        Repeater {
                            model: 6
                            ShimmerCard { boxWidth: 90; boxHeight: 28 }
                        }
                    }
                    Label {
                        objectName: "noFloors"
                        visible: !page.floorsLoading && page.floorCount === 0
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("no_floors_available")
                        color: Theme.secondaryText
                        padding: 8
                        leftPadding: 12
                        rightPadding: 12
                        background: Rectangle { radius: height / 2; color: Theme.surface }
                    }
                    ListView {
                        objectName: "floorChips"
                        visible: !page.floorsLoading && page.floorCount > 0
                        anchors.fill: parent
                        orientation: ListView.Horizontal
                        spacing: 8
                        clip: true
                        model: page.controller?.floors ?? null
                        delegate: FloorChip {
                            selected: floorId === (page.controller?.selectedFloorId ?? "")
                            onClicked: page.controller?.selectFloor(floorId)
                        }
                    }
                }
            }

            Rectangle {
                id: canvas
                objectName: "boardCanvas"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                radius: 16
                color: "transparent"
                border.color: Theme.border
                border.width: 1
                clip: true

                // 1: loading, 2: no floors, 3: tables, 4: no tables.
                readonly property int state_: page.tablesLoading ? 1
                                              : page.floorCount === 0 && !page.floorsLoading ? 2
                                              : page.tableCount > 0 ? 3 : 4
                readonly property var layout: {
                    page.tablesRevision
                    return page.controller ? page.controller.computeLayout(width, height)
                                           : ({ scale: 1, offsetX: 0, offsetY: 0 })
                }

                Grid {
                    objectName: "tablePlaceholders"
                    anchors.fill: parent
                    anchors.margins: 12
                    columns: 4
                    spacing: 10
                    opacity: canvas.state_ === 1 ? 1 : 0
                    visible: opacity > 0
                    Behavior on opacity { NumberAnimation { duration: 220 } }
                    Repeater {
                        model: 20
                        ShimmerCard {
                            readonly property real side: Math.max(0, (canvas.width - 24 - 30) / 4)
                            boxWidth: side
                            boxHeight: Math.max(0, side - 16)
                        }
                    }
                }

                Item {
                    objectName: "tableTiles"
                    anchors.fill: parent
                    opacity: canvas.state_ === 3 ? 1 : 0
                    visible: opacity > 0
                    Behavior on opacity { NumberAnimation { duration: 220 } }
                    Repeater {
                        model: page.controller?.tables ?? null
                        delegate: FloorTableItem {
                            layoutScale: canvas.layout.scale
                            offsetX: canvas.layout.offsetX
                            offsetY: canvas.layout.offsetY
                            currentMemberId: page.controller?.currentMemberId ?? ""
                            currentTerminalId: page.controller?.currentTerminalId ?? ""
                            onTapped: tappedId => page.controller?.selectTable(tappedId, page.controller?.selectedFloorName ?? "")
                            onStatusSheetWanted: (pressedId, pressedName, pressedStatus) => statusSheet.openFor(page.controller, pressedId, pressedStatus)
                        }
                    }
                }

                Label {
                    objectName: "noTables"
                    anchors.centerIn: parent
                    text: qsTr("no_tables_on_floor")
                    color: Theme.secondaryText
                    padding: 10
                    leftPadding: 16
                    rightPadding: 16
                    background: Rectangle { radius: height / 2; color: Theme.surface }
                    opacity: canvas.state_ === 4 ? 1 : 0
                    visible: opacity > 0
                    Behavior on opacity { NumberAnimation { duration: 220 } }
                }
            }

            // On a surface pill: the board's background runs from the primary
            // colour to near black, and no text colour reads on all of it.
            Rectangle {
                Layout.leftMargin: 16
                implicitWidth: legend.implicitWidth + 24
                implicitHeight: legend.implicitHeight + 12
                radius: height / 2
                color: Theme.surface

                Row {
                    id: legend
                    objectName: "statusLegend"
                    anchors.centerIn: parent
                    spacing: 16
                    Repeater {
                        model: ["free", "occupied", "reserved", "cleaning"]
                        delegate: Row {
                            required property string modelData
                            spacing: 6
                            Rectangle {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 12
                                height: 12
                                radius: 6
                                color: colours.tile(modelData)
                            }
                            Label {
                                text: colours.word(modelData)
                                color: Theme.text
                            }
                        }
                    }
                }
            }
        }
    }

    TableStatusSheet {
        id: statusSheet
        parent: Overlay.overlay
    }
}
