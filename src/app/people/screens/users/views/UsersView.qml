import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// The store's members and roles. Adding, editing and deleting members follow
// the member's rights, read live; the lists need none.
Page {
    id: page

    required property UsersController controller
    // Read through these: the route releases the controller before the page has
    // finished leaving the screen.
    readonly property bool isLoading: controller ? controller.isLoading : false
    readonly property int userCount: controller ? controller.users.count : 0
    readonly property Session permissions: controller ? controller.session : null
    readonly property var flags: permissions !== null && permissions.flags ? permissions.flags : ({})
    readonly property bool canCreate: flags["users.create"] === true
    readonly property bool canEdit: flags["users.edit"] === true
    readonly property bool canDelete: flags["users.delete"] === true
    // Edit and delete stay on each card; the right the member's role lacks disables them.
    readonly property string editRefusal: canEdit ? "" : permissions !== null ? permissions.missingRight("users.edit")
                                                                             : qsTr("rights_still_loading")
    readonly property string deleteRefusal: canDelete ? "" : permissions !== null ? permissions.missingRight("users.delete")
                                                                                 : qsTr("rights_still_loading")
    readonly property string createRefusal: Refusals.of(permissions, "users.create")

    header: ColumnLayout {
        spacing: 0
        CentredTitleBar {
            Layout.fillWidth: true
            title: "Users & Roles"
            popResult: true
        }
        TabBar {
            id: tabs
            objectName: "tabs"
            Layout.fillWidth: true
            TabButton { text: "Users" }
            TabButton { text: "Roles" }
        }
    }

    footer: MissingRightsNote {
        visible: tabs.currentIndex === 0 && shown.length > 0
        padding: 16
        refusals: [page.createRefusal]
    }

    AddFab {
        objectName: "addUserButton"
        visible: tabs.currentIndex === 0
        refusal: page.createRefusal
        tooltip: "Add User"
        onClicked: page.controller.openEditor(-1)
    }

    StackLayout {
        anchors.fill: parent
        anchors.margins: 16
        currentIndex: tabs.currentIndex

        Item {
            Column {
                visible: page.isLoading
                anchors.left: parent.left
                anchors.right: parent.right
                Repeater {
                    model: 5
                    ShimmerCard { boxHeight: 60 }
                }
            }
            Label {
                visible: !page.isLoading && page.userCount === 0
                anchors.centerIn: parent
                text: "Users not found"
            }
            ListView {
                // Room under the last row: the add button floats over the list.
                bottomMargin: Theme.floatingButtonClearance
                objectName: "userList"
                visible: !page.isLoading && page.userCount > 0
                anchors.fill: parent
                clip: true
                spacing: 8
                model: page.controller ? page.controller.users : null
                // Pull down past the top to reload.
                onDragEnded: if (contentY < -80) page.controller.refresh()
                delegate: UserCard {
                    required property int index
                    required property string shownName
                    required property string roleText
                    required property bool isActive
                    required property bool isOwner
                    width: ListView.view.width
                    userName: shownName
                    roleLine: roleText
                    active: isActive
                    owner: isOwner
                    editRefusal: page.editRefusal // qmllint disable unqualified
                    deleteRefusal: page.deleteRefusal // qmllint disable unqualified
                    onEditRequested: page.controller.openEditor(index) // qmllint disable unqualified
                    onDeleteRequested: page.controller.confirmDelete(index) // qmllint disable unqualified
                }
            }
        }

        RolesView {
            objectName: "rolesTab"
            controller: page.controller?.rolesController ?? null
            showTitleBar: false
        }
    }
}
