import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// The floor plan editor: the floors as chips, the selected floor's tables on a
// canvas fitted to them, dragged into place and written with Save. Floors and
// tables are added from the plus button and edited or deleted by a long press.
// An action the member's role does not allow stays, greyed, with the right it needs.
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
    readonly property string createFloorRefusal: rights ? rights.createFloorRefusal : ""
    readonly property string createTableRefusal: rights ? rights.createTableRefusal : ""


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
                    enabled: page.createFloorRefusal.length === 0
                    opacity: enabled ? 1 : 0.4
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
                    enabled: page.createFloorRefusal.length === 0 || page.createTableRefusal.length === 0
                    opacity: enabled ? 1 : 0.4
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("create")
                    background: Rectangle { radius: 8; color: AppColors.withAlpha(Theme.primary, 0.15); border.color: Theme.primary }
                    contentItem: AppIcon { name: "plus"; size: 20; color: Theme.primary }
                    onClicked: page.openAddOptions()
                }
            }
        }

        MissingRightsNote { refusals: [page.createFloorRefusal, page.createTableRefusal] }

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
                    enabled: page.createTableRefusal.length === 0
                    opacity: enabled ? 1 : 0.4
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

    // A sheet's row for an action: greyed, and saying the right it needs, where the
    // member's role does not allow it.
    function sheetAction(name, icon, title, hint, refusal, extra) {
        return Object.assign({ name: name, icon: icon, title: title, subtitle: refusal !== "" ? refusal : hint,
                               enabled: refusal === "" }, extra ?? {})
    }

    function openAddOptions() {
        const hasFloors = page.floorCount > 0
        addOptionsSheet.title = ""
        addOptionsSheet.actions = [
            sheetAction("newFloor", "floor", qsTr("floor_plan_new_floor"), qsTr("floor_plan_new_floor_hint"), page.createFloorRefusal),
            sheetAction("newTable", "table", qsTr("floor_plan_new_table"),
                        hasFloors ? qsTr("floor_plan_new_table_hint") : qsTr("floor_plan_create_floor_first"),
                        page.createTableRefusal, hasFloors ? {} : { enabled: false })
        ]
        addOptionsSheet.open()
    }

    function openFloorActions(floorId, name) {
        actionsSheet.subjectId = floorId
        actionsSheet.subjectName = name
        actionsSheet.title = name !== "" ? name : qsTr("floor_plan_floor_options")
        actionsSheet.actions = [
            sheetAction("editFloor", "edit", qsTr("floor_plan_edit_floor"), qsTr("floor_plan_edit_floor_hint"),
                        page.rights?.editFloorRefusal ?? ""),
            sheetAction("deleteFloor", "delete", qsTr("floor_plan_delete_floor"), qsTr("floor_plan_delete_floor_hint"),
                        page.rights?.deleteFloorRefusal ?? "", { destructive: true })
        ]
        actionsSheet.open()
    }

    function openTableActions(tableId, shownName) {
        actionsSheet.subjectId = tableId
        // A table without a label or code goes by the word itself.
        const unnamed = shownName === qsTr("table")
        actionsSheet.subjectName = unnamed ? "" : shownName
        actionsSheet.title = unnamed ? qsTr("floor_plan_table_options") : shownName
        actionsSheet.actions = [
            sheetAction("editTable", "edit", qsTr("floor_plan_edit_table"), qsTr("floor_plan_edit_table_hint"),
                        page.rights?.editTableRefusal ?? ""),
            sheetAction("deleteTable", "delete", qsTr("floor_plan_delete_table"), qsTr("floor_plan_delete_table_hint"),
                        page.rights?.deleteTableRefusal ?? "", { destructive: true })
        ]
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
