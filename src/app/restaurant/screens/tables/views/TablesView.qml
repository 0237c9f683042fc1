import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// The tables and floors lists: the "Tables" tab (the selected floor's tables,
// chosen by chips) and the "Floors" tab. Left by a back action with true, so
// the menu reloads the board's floors. A button the member's role does not allow
// stays, greyed, and the note over the list says which right it needs. Also the
// floor plan's list mode (`embedded`), where the floor plan answers the back action.
Page {
    id: page

    required property TablesController controller
    property bool embedded: false

    background: Rectangle { color: Theme.screenBackground }
    header: ColumnLayout {
        spacing: 0
        CentredTitleBar {
            Layout.fillWidth: true
            visible: !page.embedded
            title: "Tables"
            popResult: true
        }
        TabBar {
            id: tabs
            objectName: "tablesTabs"
            Layout.fillWidth: true
            Layout.preferredHeight: 56
            TabButton {
                objectName: "tablesTab"
                height: 56
                text: "Tables"
                contentItem: Item {
                    Row {
                        anchors.centerIn: parent
                        spacing: 8
                        AppIcon { name: "table"; size: 20; color: tabs.currentIndex === 0 ? Theme.primary : Theme.secondaryText }
                        Label {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Tables"
                            color: tabs.currentIndex === 0 ? Theme.primary : Theme.secondaryText
                        }
                    }
                }
            }
            TabButton {
                objectName: "floorsTab"
                height: 56
                text: "Floors"
                contentItem: Item {
                    Row {
                        anchors.centerIn: parent
                        spacing: 8
                        AppIcon { name: "floor"; size: 20; color: tabs.currentIndex === 1 ? Theme.primary : Theme.secondaryText }
                        Label {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Floors"
                            color: tabs.currentIndex === 1 ? Theme.primary : Theme.secondaryText
                        }
                    }
                }
            }
        }
    }

    Keys.onBackPressed: event => {
        if (page.embedded)
            return
        event.accepted = true
        page.controller?.leave()
    }

    StackLayout {
        anchors.fill: parent
        currentIndex: tabs.currentIndex
        TablesTab { controller: page.controller }
        FloorsView {
            controller: page.controller ? page.controller.floorsController : null
            embedded: true
        }
    }

    component TablesTab: Item {
        id: tab

        required property TablesController controller
        readonly property bool isLoading: controller ? controller.isTableLoading : false
        readonly property int floorCount: controller ? controller.floors.count : 0
        readonly property int listedCount: controller ? controller.tables.count : 0
        readonly property int loadedCount: controller ? controller.loadedTableCount : 0
        readonly property string selectedFloorId: controller ? controller.selectedFloorId : ""
        readonly property RestaurantRights rights: controller ? controller.rights : null
        readonly property string createRefusal: rights ? rights.createTableRefusal : ""
        readonly property string editRefusal: rights ? rights.editTableRefusal : ""
        readonly property string deleteRefusal: rights ? rights.deleteTableRefusal : ""

        AddFab {
            objectName: "addTableButton"
            tooltip: "Add Table"
            refusal: tab.createRefusal
            onClicked: tab.controller?.openCreate()
        }

        RestaurantDialog {
            id: confirmDelete
            property int row: -1
            onConfirmed: tab.controller?.removeTable(row)
        }

        ColumnLayout {
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            anchors.topMargin: 12
            spacing: 12

            MissingRightsNote { refusals: [tab.createRefusal, tab.editRefusal, tab.deleteRefusal] }

            ListView {
                objectName: "floorFilter"
                visible: tab.floorCount > 0
                Layout.fillWidth: true
                Layout.preferredHeight: 50
                orientation: ListView.Horizontal
                spacing: 8
                clip: true
                model: tab.controller ? tab.controller.floors : null
                delegate: AbstractButton {
                    id: chip
                    required property string floorId
                    required property string name
                    readonly property bool chosen: floorId === tab.selectedFloorId
                    objectName: "floorFilter_" + name
                    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                    height: 36
                    leftPadding: 14
                    rightPadding: 14
                    background: Rectangle {
                        radius: 18
                        color: chip.chosen ? AppColors.withAlpha(Theme.primary, 0.15) : Theme.surface
                        border.color: chip.chosen ? Theme.primary : Theme.border
                    }
                    contentItem: Label {
                        text: chip.name
                        color: chip.chosen ? Theme.primary : Theme.text
                        font.bold: chip.chosen
                        verticalAlignment: Text.AlignVCenter
                    }
                    onClicked: tab.controller?.setFloor(floorId)
                }
            }

            Column {
                objectName: "tablePlaceholders"
                visible: tab.isLoading
                Layout.fillWidth: true
                spacing: 12
                Repeater {
                    model: 5
                    ShimmerCard { width: parent.width; boxHeight: 80 }
                }
            }

            Item {
                visible: !tab.isLoading && tab.listedCount === 0
                Layout.fillWidth: true
                Layout.fillHeight: true
                Label {
                    objectName: "noTables"
                    anchors.centerIn: parent
                    text: tab.loadedCount === 0 || tab.selectedFloorId === "" ? "No tables found"
                                                                            : "No tables found for this floor"
                }
            }

            ListView {
                // Room under the last row: the add button floats over the list.
                bottomMargin: Theme.floatingButtonClearance
                objectName: "tableList"
                visible: !tab.isLoading && tab.listedCount > 0
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                spacing: 12
                model: tab.controller ? tab.controller.tables : null
                boundsBehavior: Flickable.DragOverBounds
                onDragEnded: if (contentY < -80) tab.controller?.refresh()
                delegate: ItemDelegate {
                    id: card
                    required property int index
                    required property var table
                    readonly property string title: table.label !== "" ? table.label : table.code !== "" ? table.code : qsTr("unnamed")
                    objectName: "tableRow_" + title
                    width: ListView.view ? ListView.view.width : 0
                    height: 72
                    background: Rectangle { radius: 12; color: Theme.surface; border.color: Theme.border }
                    onClicked: tab.controller?.openTable(card.index)
                    contentItem: RowLayout {
                        spacing: 12
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Label {
                                Layout.fillWidth: true
                                text: card.title
                                font.pixelSize: 16
                                font.weight: Font.DemiBold
                                elide: Text.ElideRight
                            }
                            Label {
                                objectName: "tableFloor_" + card.title
                                Layout.fillWidth: true
                                text: "Floor: " + (tab.controller ? tab.controller.floorNameById(card.table.floorId) : "")
                                color: Theme.secondaryText
                                elide: Text.ElideRight
                            }
                            Label {
                                Layout.fillWidth: true
                                text: "Seat Count: " + card.table.seats
                                color: Theme.secondaryText
                            }
                        }
                        CardActions {
                            editName: "editTable_" + card.index
                            deleteName: "deleteTable_" + card.index
                            editRefusal: tab.editRefusal
                            deleteRefusal: tab.deleteRefusal
                            onEditRequested: tab.controller?.openTable(card.index)
                            onDeleteRequested: {
                                confirmDelete.row = card.index
                                confirmDelete.askToDelete(false, card.table.label)
                            }
                        }
                    }
                }
            }
        }
    }
}
