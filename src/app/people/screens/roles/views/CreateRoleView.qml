import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// Creates a role or updates the one the list handed over, with the permissions
// it grants. The name is checked on save; a failed save keeps the form.
Page {
    id: page

    required property CreateRoleController controller
    readonly property bool editing: controller ? controller.roleId.length > 0 : false
    readonly property bool saving: controller ? controller.isSaving : false
    // What "select all" ticks: the shown permissions the member may grant.
    readonly property int choosableCount: controller ? controller.choosableCount : 0
    readonly property string titleText: editing ? "Update Role" : "Create Role"

    background: Rectangle { color: Theme.screenBackground }
    header: CentredTitleBar { title: page.titleText }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        anchors.bottomMargin: buttons.height + 24
        spacing: 8

        Label { text: "Role Name"; font.weight: Font.DemiBold }
        TextField {
            objectName: "nameField"
            Layout.fillWidth: true
            text: page.controller ? page.controller.name : ""
            onTextEdited: page.controller.name = text
        }
        NameLimit {
            objectName: "nameFieldLimit"
            kind: "role"
            text: page.controller ? page.controller.name : ""
            fieldMessage: page.controller ? page.controller.nameError : ""
        }
        FieldMessage {
            objectName: "nameError"
            text: page.controller ? page.controller.nameError : ""
        }
        Label { text: "Description"; font.weight: Font.DemiBold; Layout.topMargin: 4 }
        TextArea {
            objectName: "descriptionField"
            Layout.fillWidth: true
            Layout.preferredHeight: 72
            wrapMode: TextEdit.Wrap
            text: page.controller ? page.controller.description : ""
            onTextChanged: if (page.controller && page.controller.description !== text) page.controller.description = text
        }
        Label { text: "Permissions"; font.pixelSize: 18; font.weight: Font.DemiBold; Layout.topMargin: 8 }
        TextField {
            id: search
            objectName: "permissionSearchField"
            Layout.fillWidth: true
            placeholderText: "Search permissions"
            // The icons mirror in Arabic: the text keeps clear of them on either side.
            rightPadding: LayoutMirroring.enabled ? undefined : 44
            leftPadding: LayoutMirroring.enabled ? 44 : undefined
            onTextChanged: if (page.controller) page.controller.searchText = text
            ToolButton {
                objectName: "clearSearchButton"
                visible: search.text.length > 0
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                contentItem: AppIcon { name: "close"; color: Theme.secondaryText }
                onClicked: search.clear()
            }
        }
        CheckBox {
            objectName: "selectAllBox"
            text: "Select All (" + page.choosableCount + ")"
            enabled: page.choosableCount > 0
            // Shows what the controller holds; a click asks it for the other state.
            checked: page.controller ? page.controller.areAllFilteredSelected : false
            nextCheckState: function() { return checkState }
            onClicked: page.controller.selectAllFiltered(!checked)
        }
        ListView {
            objectName: "permissionList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: page.controller ? page.controller.filteredPermissions : null
            delegate: ColumnLayout {
                id: entry
                required property string permissionId
                required property string name
                required property string description
                required property bool ticked
                required property string block
                width: ListView.view.width
                spacing: 0
                CheckDelegate {
                    objectName: "permission_" + entry.permissionId
                    Layout.fillWidth: true
                    checked: entry.ticked
                    enabled: entry.block.length === 0
                    nextCheckState: function() { return checkState }
                    contentItem: ColumnLayout {
                        spacing: 2
                        Label { Layout.fillWidth: true; text: entry.name; elide: Text.ElideRight; rightPadding: 48 }
                        Label {
                            Layout.fillWidth: true
                            // Why it cannot be ticked, where it cannot.
                            visible: text.length > 0
                            text: entry.block.length > 0 ? entry.block : entry.description
                            font.italic: entry.block.length > 0
                            opacity: 0.7
                            font.pixelSize: 12
                            wrapMode: Text.Wrap
                            rightPadding: 48
                        }
                    }
                    onClicked: page.controller.togglePermission(entry.permissionId, !checked) // qmllint disable unqualified
                }
                Rectangle { Layout.fillWidth: true; height: 1; color: Theme.border }
            }
        }
    }

    RowLayout {
        id: buttons
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        spacing: 12
        Button {
            objectName: "cancelButton"
            Layout.fillWidth: true
            implicitHeight: 56
            text: qsTr("cancel")
            flat: true
            enabled: !page.saving
            onClicked: Router.pop(false)
        }
        BusyButton {
            objectName: "saveButton"
            Layout.fillWidth: true
            highlighted: true
            label: page.titleText
            busy: page.saving
            onClicked: page.controller.save()
        }
    }
}
