import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// The floor plan editor: the floors as chips, the selected floor's tables on a
// canvas fitted to them, dragged into place and written with Save. Floors and
// tables are added from the plus button and edited or deleted by a long press.
// The switch in the bar shows the tables and floors lists instead. Every way
// out returns true, once.
Page {
    id: page

    required property FloorPlanController controller
    readonly property bool canvasMode: controller ? controller.isFloorPlanView : true
    readonly property bool floorLoading: controller ? controller.isFloorLoading : false
    readonly property bool tableLoading: controller ? controller.isTableLoading : false
    readonly property int floorCount: controller ? controller.floors.count : 0
    readonly property int tableCount: controller ? controller.tables.count : 0
    readonly property bool unsaved: controller ? controller.hasUnsavedChanges : false
    readonly property bool saving: controller ? controller.isSaving : false
    readonly property RestaurantRights rights: controller ? controller.rights : null
    readonly property bool canCreateFloor: rights ? rights.canCreateFloor : false
    readonly property bool canCreateTable: rights ? rights.canCreateTable : false


    background: Rectangle { color: Theme.screenBackground }

    header: ToolBar {
        Material.background: Theme.screenBackground
        Material.foreground: Theme.text
        Material.elevation: 0
        RowLayout {
            anchors.fill: parent
            ToolButton {
                objectName: "backButton"
                contentItem: AppIcon { name: "back"; color: Theme.text }
                onClicked: page.controller?.leave()
            }
            Label {
                objectName: "screenTitle"
                Layout.fillWidth: true
                text: page.canvasMode ? qsTr("Floor Plan") : qsTr("Tables & Floors")
                font.pixelSize: 20
                font.weight: Font.DemiBold
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
            }
            ToolButton {
                objectName: "resetButton"
                visible: page.canvasMode && page.tableCount > 0
                ToolTip.visible: hovered
                ToolTip.text: qsTr("floor_plan_reset_positions")
                contentItem: AppIcon { name: "refresh"; color: Theme.text }
                onClicked: resetDialog.open()
            }
            ToolButton {
                objectName: "modeSwitch"
                ToolTip.visible: hovered
                ToolTip.text: page.canvasMode ? "List View" : qsTr("Floor Plan")
                contentItem: AppIcon { name: page.canvasMode ? "list" : "grid"; color: Theme.text }
                onClicked: if (page.controller) page.controller.isFloorPlanView = !page.canvasMode
            }
        }
    }

    Keys.onBackPressed: event => { event.accepted = true; page.controller?.leave() }

    Connections {
        target: page.controller
        function onSaveChangesAsked() { saveChangesDialog.open() }
    }

    Loader {
        objectName: "listMode"
        anchors.fill: parent
        active: !page.canvasMode
        sourceComponent: TablesView {
            controller: page.controller ? page.controller.tablesController : null
            embedded: true
        }
    }

    ColumnLayout {
        objectName: "canvasMode"
        visible: page.canvasMode
        anchors.fill: parent
        anchors.margins: 12
        spacing: 12

        // The floors bar.
        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 44

            Row {
                objectName: "floorPlaceholders"
                visible: page.floorLoading
                spacing: 8
                Repeater {
                    model: 6
                    ShimmerCard { width: 96; boxHeight: 40; boxWidth: 96 }
                }
            }

            RowLayout {
                visible: !page.floorLoading && page.floorCount === 0
                anchors.fill: parent
                Label {
                    objectName: "noFloors"
                    Layout.fillWidth: true
                    text: qsTr("no_floors_available")
                }
                Button {
                    objectName: "addFloorButton"
                    visible: page.canCreateFloor
                    flat: true
                    text: qsTr("add")
                    contentItem: Row {
                        spacing: 6
                        AppIcon { name: "plus"; size: 18; color: Theme.primary; anchors.verticalCenter: parent.verticalCenter }
                        Label { text: qsTr("add"); color: Theme.primary; anchors.verticalCenter: parent.verticalCenter }
                    }
                    background: Rectangle { radius: 8; color: "transparent"; border.color: Theme.primary }
                    onClicked: page.controller?.openCreateFloor()
                }
            }

            RowLayout {
                visible: !page.floorLoading && page.floorCount > 0
                anchors.fill: parent
                spacing: 8
                ListView {
                    objectName: "floorChips"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    orientation: ListView.Horizontal
                    spacing: 8
                    clip: true
                    model: page.controller ? page.controller.floors : null
                    delegate: FloorChip {
                        required property string name
                        selected: page.controller ? floorId === page.controller.selectedFloorId : false
                        onClicked: page.controller?.selectFloor(floorId)
                        onPressAndHold: page.openFloorActions(floorId, name)
                    }
                }
                ToolButton {
                    objectName: "createButton"
                    visible: page.canCreateFloor || page.canCreateTable
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("create")
                    background: Rectangle { radius: 8; color: AppColors.withAlpha(Theme.primary, 0.15); border.color: Theme.primary }
                    contentItem: AppIcon { name: "plus"; size: 20; color: Theme.primary }
                    onClicked: page.openAddOptions()
                }
            }
        }

        // The canvas.
        Rectangle {
            id: canvasFrame
            Layout.fillWidth: true
            Layout.fillHeight: true
            radius: 12
            color: "transparent"
            border.color: Theme.border
            clip: true

            Grid {
                objectName: "tablePlaceholders"
                anchors.fill: parent
                anchors.margins: 12
                columns: 4
                spacing: 10
                opacity: page.tableLoading ? 1 : 0
                visible: opacity > 0
                Behavior on opacity { NumberAnimation { duration: 220 } }
                Repeater {
                    model: 20
                    ShimmerCard { width: 80; boxWidth: 80; boxHeight: 80 }
                }
            }

            Column {
                objectName: "noTables"
                anchors.centerIn: parent
                spacing: 12
                opacity: !page.tableLoading && page.floorCount > 0 && page.tableCount === 0 ? 1 : 0
                visible: opacity > 0
                Behavior on opacity { NumberAnimation { duration: 220 } }
                Label { anchors.horizontalCenter: parent.horizontalCenter; text: qsTr("no_tables_on_floor") }
                Button {
                    objectName: "addTableButton"
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: page.canCreateTable
                    flat: true
                    contentItem: Row {
                        spacing: 6
                        AppIcon { name: "plus"; size: 18; color: Theme.primary; anchors.verticalCenter: parent.verticalCenter }
                        Label { text: qsTr("floor_plan_add_table"); color: Theme.primary; anchors.verticalCenter: parent.verticalCenter }
                    }
                    background: Rectangle { radius: 8; color: "transparent"; border.color: Theme.primary }
                    onClicked: page.controller?.openCreateTable()
                }
            }

            Item {
                id: plan
                objectName: "planCanvas"
                anchors.fill: parent
                opacity: !page.tableLoading && page.floorCount > 0 && page.tableCount > 0 ? 1 : 0
                visible: opacity > 0
                Behavior on opacity { NumberAnimation { duration: 220 } }
                readonly property real planScale: page.controller ? page.controller.planScale : 1
                readonly property real planOffsetX: page.controller ? page.controller.planOffsetX : 0
                readonly property real planOffsetY: page.controller ? page.controller.planOffsetY : 0
                function reportSize() { if (page.controller) page.controller.setCanvasSize(width, height) }
                onWidthChanged: reportSize()
                onHeightChanged: reportSize()
                Component.onCompleted: reportSize()
                Repeater {
                    model: page.controller ? page.controller.tables : null
                    delegate: FloorPlanTableItem {
                        layoutScale: plan.planScale
                        offsetX: plan.planOffsetX
                        offsetY: plan.planOffsetY
                        onTapped: tableId => page.controller?.selectTable(tableId)
                        onLongPressed: tableId => page.openTableActions(tableId, shownName)
                        onMoved: (tableId, dx, dy) => page.controller?.moveTable(tableId, dx, dy)
                        onReleased: tableId => page.controller?.endMove(tableId)
                    }
                }
            }
        }

        // Cancel and Save.
        RowLayout {
            visible: page.floorCount > 0 && page.tableCount > 0
            Layout.fillWidth: true
            spacing: 12
            Button {
                objectName: "cancelButton"
                Layout.fillWidth: true
                implicitHeight: 48
                text: qsTr("cancel")
                enabled: page.unsaved && !page.saving
                onClicked: page.controller?.cancel()
            }
            BusyButton {
                objectName: "saveButton"
                Layout.fillWidth: true
                implicitHeight: 48
                label: qsTr("save")
                highlighted: true
                busy: page.saving
                enabled: page.unsaved && !page.saving
                onClicked: page.controller?.save()
            }
        }
    }

    // The add sheet.
    FloorPlanSheet {
        id: addOptionsSheet
        objectName: "addOptionsSheet"
        onChosen: name => name === "newFloor" ? page.controller?.openCreateFloor() : page.controller?.openCreateTable()
    }

    // The floor's and the table's actions.
    FloorPlanSheet {
        id: actionsSheet
        objectName: "actionsSheet"
        property string subjectId: ""
        property string subjectName: ""
        onChosen: name => {
            if (name === "editFloor")
                page.controller?.editFloorById(subjectId)
            else if (name === "editTable")
                page.controller?.editTableById(subjectId)
            else if (name === "deleteFloor")
                page.askDelete(true, subjectName, () => page.controller?.deleteFloorById(subjectId))
            else if (name === "deleteTable")
                page.askDelete(false, subjectName, () => page.controller?.deleteTableById(subjectId))
        }
    }

    function openAddOptions() {
        const hasFloors = page.floorCount > 0
        const actions = []
        if (page.canCreateFloor)
            actions.push({ name: "newFloor", icon: "floor", title: qsTr("floor_plan_new_floor"), subtitle: qsTr("floor_plan_new_floor_hint"), enabled: true })
        if (page.canCreateTable)
            actions.push({ name: "newTable", icon: "table", title: qsTr("floor_plan_new_table"),
                           subtitle: hasFloors ? qsTr("floor_plan_new_table_hint") : qsTr("floor_plan_create_floor_first"), enabled: hasFloors })
        if (actions.length === 0)
            return
        addOptionsSheet.title = ""
        addOptionsSheet.actions = actions
        addOptionsSheet.open()
    }

    function openFloorActions(floorId, name) {
        const actions = []
        if (page.rights?.canEditFloor)
            actions.push({ name: "editFloor", icon: "edit", title: qsTr("floor_plan_edit_floor"), subtitle: qsTr("floor_plan_edit_floor_hint") })
        if (page.rights?.canDeleteFloor)
            actions.push({ name: "deleteFloor", icon: "delete", title: qsTr("floor_plan_delete_floor"), subtitle: qsTr("floor_plan_delete_floor_hint"), destructive: true })
        if (actions.length === 0)
            return
        actionsSheet.subjectId = floorId
        actionsSheet.subjectName = name
        actionsSheet.title = name !== "" ? name : qsTr("floor_plan_floor_options")
        actionsSheet.actions = actions
        actionsSheet.open()
    }

    function openTableActions(tableId, shownName) {
        const actions = []
        if (page.rights?.canEditTable)
            actions.push({ name: "editTable", icon: "edit", title: qsTr("floor_plan_edit_table"), subtitle: qsTr("floor_plan_edit_table_hint") })
        if (page.rights?.canDeleteTable)
            actions.push({ name: "deleteTable", icon: "delete", title: qsTr("floor_plan_delete_table"), subtitle: qsTr("floor_plan_delete_table_hint"), destructive: true })
        if (actions.length === 0)
            return
        actionsSheet.subjectId = tableId
        actionsSheet.subjectName = shownName === "Table" ? "" : shownName
        actionsSheet.title = shownName !== "Table" ? shownName : qsTr("floor_plan_table_options")
        actionsSheet.actions = actions
        actionsSheet.open()
    }

    property var pendingDelete: null
    function askDelete(isFloor, name, action) {
        pendingDelete = action
        deleteDialog.askToDelete(isFloor, name)
    }

    RestaurantDialog {
        id: deleteDialog
        objectName: "deleteDialog"
        onConfirmed: if (page.pendingDelete) page.pendingDelete()
    }

    RestaurantDialog {
        id: resetDialog
        objectName: "resetDialog"
        title: qsTr("floor_plan_reset_q")
        text: AppTranslations.fillParams(qsTr("floor_plan_reset_conf"), {
            floor: page.controller && page.controller.selectedFloorName !== "" ? page.controller.selectedFloorName
                                                                                 : qsTr("floor_plan_selected_floor")
        })
        confirmLabel: qsTr("reset")
        onConfirmed: page.controller?.resetAllTablePositions()
    }

    RestaurantDialog {
        id: saveChangesDialog
        objectName: "saveChangesDialog"
        title: qsTr("save_changes_q")
        text: qsTr("save_changes_before_leaving")
        confirmLabel: qsTr("save")
        destructive: false
        onConfirmed: page.controller?.save()
        onCancelled: page.controller?.cancel()
    }
}
