import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// The store's roles. As the users screen's Roles tab it has no title bar of its
// own; on its own route it has one. Viewing, adding, editing and deleting follow
// the member's rights, read live.
Page {
    id: page

    required property RolesController controller
    property bool showTitleBar: true
    readonly property bool isLoading: controller ? controller.isLoading : false
    readonly property int roleCount: controller ? controller.roles.count : 0
    readonly property Session permissions: controller ? controller.session : null
    readonly property var flags: permissions !== null && permissions.flags ? permissions.flags : ({})
    readonly property bool canView: flags["roles.view"] === true
    readonly property bool canCreate: flags["roles.create"] === true
    readonly property bool canEdit: flags["roles.edit"] === true
    readonly property bool canDelete: flags["roles.delete"] === true
    // Edit and delete stay on each card; the right the member's role lacks disables them.
    readonly property string editRefusal: canEdit ? "" : permissions !== null ? permissions.missingRight("roles.edit")
                                                                             : qsTr("rights_still_loading")
    readonly property string deleteRefusal: canDelete ? "" : permissions !== null ? permissions.missingRight("roles.delete")
                                                                                 : qsTr("rights_still_loading")
    readonly property string createRefusal: Refusals.of(permissions, "roles.create")

    background: Rectangle { color: page.showTitleBar ? Theme.screenBackground : "transparent" }
    header: CentredTitleBar { title: "Roles"; visible: page.showTitleBar }
    footer: MissingRightsNote { padding: 16; refusals: [page.createRefusal] }

    AddFab {
        objectName: "addRoleButton"
        visible: page.canView || page.canCreate
        refusal: page.createRefusal
        tooltip: "Add Role"
        onClicked: page.controller.openEditor(-1)
    }

    Item {
        anchors.fill: parent
        anchors.margins: page.showTitleBar ? 16 : 0

        Label {
            objectName: "noRolePermission"
            visible: !page.canView
            anchors.centerIn: parent
            text: "You do not have permission to view roles."
        }
        Column {
            visible: page.canView && page.isLoading
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: 8
            Repeater {
                model: 5
                ShimmerCard { boxHeight: 60 }
            }
        }
        Label {
            visible: page.canView && !page.isLoading && page.roleCount === 0
            anchors.centerIn: parent
            text: "No roles available."
        }
        ListView {
            objectName: "roleList"
            visible: page.canView && !page.isLoading && page.roleCount > 0
            anchors.fill: parent
            clip: true
            spacing: 8
            bottomMargin: Theme.floatingButtonClearance
            model: page.controller ? page.controller.roles : null
            // Pull down past the top to reload.
            onDragEnded: if (contentY < -80 && page.controller) page.controller.refresh()
            delegate: RoleCard {
                required property int index
                required property string name
                required property string description
                width: ListView.view.width
                roleName: name.length > 0 ? name : "No Name"
                roleDescription: description.length > 0 ? description : "No Description"
                editRefusal: page.editRefusal // qmllint disable unqualified
                deleteRefusal: page.deleteRefusal // qmllint disable unqualified
                onEditRequested: page.controller.openEditor(index) // qmllint disable unqualified
                onDeleteRequested: page.controller.confirmDelete(index) // qmllint disable unqualified
            }
        }
    }
}
