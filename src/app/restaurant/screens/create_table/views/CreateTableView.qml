import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// The table editor: the table's name, code, floor (chosen in a searchable
// sheet) and seats. Messages show under the fields after Create or Update.
Page {
    id: page

    required property CreateTableController controller
    readonly property bool editing: controller ? controller.isEditing : false
    readonly property bool saving: controller ? controller.isSaving : false
    readonly property string floorName: controller ? controller.selectedFloorName : ""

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
                onClicked: page.controller?.cancel()
            }
            Label {
                objectName: "screenTitle"
                Layout.fillWidth: true
                text: page.editing ? "Update Table" : "Create Table"
                font.pixelSize: 20
                font.weight: Font.DemiBold
                horizontalAlignment: Text.AlignHCenter
            }
            Item { implicitWidth: 48 }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        ColumnLayout {
            Layout.fillWidth: true
            Layout.maximumWidth: 700
            Layout.alignment: Qt.AlignHCenter
            spacing: 12

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Label { text: "Table Name"; font.pixelSize: 12; color: Theme.secondaryText }
                TextField {
                    objectName: "labelField"
                    Layout.fillWidth: true
                    placeholderText: "Table Name"
                    text: page.controller ? page.controller.label : ""
                    onTextEdited: if (page.controller) page.controller.label = text
                }
                NameLimit {
                    objectName: "labelFieldLimit"
                    kind: "table"
                    text: page.controller ? page.controller.label : ""
                    fieldMessage: page.controller ? page.controller.labelMessage : ""
                }
                FieldMessage { objectName: "labelMessage"; text: page.controller ? page.controller.labelMessage : "" }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Label { text: "Table Code"; font.pixelSize: 12; color: Theme.secondaryText }
                TextField {
                    objectName: "codeField"
                    Layout.fillWidth: true
                    placeholderText: "Table Code"
                    text: page.controller ? page.controller.code : ""
                    onTextEdited: if (page.controller) page.controller.code = text
                }
                FieldMessage { objectName: "codeMessage"; text: page.controller ? page.controller.codeMessage : "" }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                ItemDelegate {
                    objectName: "floorField"
                    Layout.fillWidth: true
                    implicitHeight: 56
                    background: Rectangle { radius: 4; color: "transparent"; border.color: Theme.border }
                    onClicked: page.openFloorSheet()
                    contentItem: RowLayout {
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 0
                            Label { text: qsTr("floor"); font.pixelSize: 11; color: Theme.secondaryText }
                            Label {
                                objectName: "floorName"
                                Layout.fillWidth: true
                                text: page.floorName !== "" ? page.floorName : "Select Floor"
                                color: page.floorName !== "" ? Theme.text : Theme.hint
                                elide: Text.ElideRight
                            }
                        }
                        AppIcon { name: "dropdown"; size: 20; color: Theme.secondaryText }
                    }
                }
                FieldMessage { objectName: "floorMessage"; text: page.controller ? page.controller.floorMessage : "" }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Label { text: "Seat Count"; font.pixelSize: 12; color: Theme.secondaryText }
                TextField {
                    objectName: "seatField"
                    Layout.fillWidth: true
                    placeholderText: "Seat Count"
                    inputMethodHints: Qt.ImhDigitsOnly
                    text: page.controller ? page.controller.seatCount : ""
                    onTextEdited: if (page.controller) page.controller.seatCount = text
                }
                FieldMessage { objectName: "seatMessage"; text: page.controller ? page.controller.seatMessage : "" }
            }
        }

        Item { Layout.fillHeight: true }

        RowLayout {
            Layout.fillWidth: true
            Layout.maximumWidth: 700
            Layout.alignment: Qt.AlignHCenter
            spacing: 12
            Button {
                objectName: "cancelButton"
                Layout.fillWidth: true
                implicitHeight: 48
                text: qsTr("cancel")
                onClicked: page.controller?.cancel()
            }
            BusyButton {
                objectName: "submitButton"
                Layout.fillWidth: true
                implicitHeight: 48
                highlighted: true
                label: page.editing ? qsTr("update") : qsTr("create")
                busy: page.saving
                onClicked: page.controller?.save()
            }
        }
    }

    function openFloorSheet() {
        floorSearch.text = ""
        page.controller?.filterFloors("")
        floorSheet.height = page.height * 0.5
        floorSheet.open()
    }

    // The floor sheet: half the screen at first, dragged by its handle between 35 % and 85 %.
    Drawer {
        id: floorSheet
        objectName: "floorSheet"
        edge: Qt.BottomEdge
        width: page.width
        modal: true
        background: Rectangle { color: Theme.surface; radius: 16 }

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 12
            spacing: 8

            Item {
                Layout.fillWidth: true
                Layout.preferredHeight: 20
                Rectangle {
                    anchors.centerIn: parent
                    width: 40
                    height: 4
                    radius: 2
                    color: Theme.border
                }
                DragHandler {
                    target: null
                    yAxis.enabled: true
                    xAxis.enabled: false
                    property real startHeight: 0
                    onActiveChanged: if (active) startHeight = floorSheet.height
                    onTranslationChanged: {
                        if (!active)
                            return
                        const wanted = startHeight - translation.y
                        floorSheet.height = Math.max(page.height * 0.35, Math.min(page.height * 0.85, wanted))
                    }
                }
            }

            TextField {
                id: floorSearch
                objectName: "floorSearch"
                Layout.fillWidth: true
                placeholderText: "Search floor"
                // The icons mirror in Arabic: the text keeps clear of them on either side.
                leftPadding: LayoutMirroring.enabled ? undefined : 40
                rightPadding: LayoutMirroring.enabled ? 40 : undefined
                AppIcon {
                    anchors.left: parent.left
                    anchors.leftMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    name: "search"
                    size: 20
                    color: Theme.secondaryText
                }
                onTextEdited: page.controller?.filterFloors(text)
            }

            ListView {
                objectName: "floorOptions"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                model: page.controller ? page.controller.filteredFloors : null
                delegate: ItemDelegate {
                    required property string floorId
                    required property string name
                    objectName: "floorOption_" + (name !== "" ? name : "Unnamed")
                    width: ListView.view ? ListView.view.width : 0
                    text: AppTranslations.controlText(name !== "" ? name : "Unnamed")
                    onClicked: {
                        page.controller?.selectFloor(floorId)
                        floorSheet.close()
                    }
                }
            }
        }
    }
}
