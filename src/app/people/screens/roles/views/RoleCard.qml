import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// One role of the list: its name over its description, with edit and delete when the
// member's role allows them; both disabled, with the reason, for a role the member
// may not change (the owner's, or one granting more than theirs).
Pane {
    id: card

    property string roleName: ""
    property string roleDescription: ""
    property bool canEdit: false
    property bool canDelete: false
    // Why the member may not change or delete this role; "" when they may (the list's role).
    required property string block
    readonly property bool blocked: block.length > 0 && (canEdit || canDelete)
    signal editRequested()
    signal deleteRequested()

    padding: 12
    Material.elevation: 1
    background: Rectangle { radius: 12; color: card.Material.dialogColor; border.color: Theme.border }

    RowLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 12

        Rectangle {
            width: 44
            height: 44
            radius: 22
            color: Qt.rgba(card.Material.primary.r, card.Material.primary.g, card.Material.primary.b, 0.12)
            AppIcon { anchors.centerIn: parent; name: "people"; color: card.Material.primary }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                objectName: "roleName"
                Layout.fillWidth: true
                text: card.roleName
                elide: Text.ElideRight
                font.pixelSize: 16
                font.weight: Font.DemiBold
            }
            Label {
                Layout.fillWidth: true
                text: card.roleDescription
                elide: Text.ElideRight
                opacity: 0.75
            }
            Label {
                objectName: "roleBlock"
                visible: card.blocked
                Layout.fillWidth: true
                text: card.block
                wrapMode: Text.Wrap
                font.pixelSize: 12
                font.italic: true
                opacity: 0.7
            }
        }
        ToolButton {
            objectName: "editRoleButton"
            visible: card.canEdit
            enabled: card.block.length === 0
            contentItem: AppIcon { name: "edit"; color: card.Material.primary; opacity: parent.enabled ? 1 : 0.3 }
            onClicked: card.editRequested()
        }
        ToolButton {
            objectName: "deleteRoleButton"
            visible: card.canDelete
            enabled: card.block.length === 0
            contentItem: AppIcon { name: "delete"; color: Theme.error; opacity: parent.enabled ? 1 : 0.3 }
            onClicked: card.deleteRequested()
        }
    }
}
