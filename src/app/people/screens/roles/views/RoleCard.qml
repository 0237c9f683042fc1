import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// One role of the list: its name over its description, with edit and delete; each
// disabled, with the reason, where the member's role lacks its right or the role is
// one the member may not change (the owner's, or one granting more than theirs).
Pane {
    id: card

    property string roleName: ""
    property string roleDescription: ""
    // The right the member's role lacks for each, in words; "" when it has it.
    property string editRefusal: ""
    property string deleteRefusal: ""
    // Why the member may not change or delete this role; "" when they may (the list's role).
    required property string block
    readonly property string editReason: editRefusal.length > 0 ? editRefusal : block
    readonly property string deleteReason: deleteRefusal.length > 0 ? deleteRefusal : block
    readonly property string reasonShown: editReason.length > 0 ? editReason : deleteReason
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
                visible: card.reasonShown.length > 0
                Layout.fillWidth: true
                text: card.reasonShown
                wrapMode: Text.Wrap
                font.pixelSize: 12
                font.italic: true
                opacity: 0.7
            }
        }
        ToolButton {
            objectName: "editRoleButton"
            enabled: card.editReason.length === 0
            contentItem: AppIcon { name: "edit"; color: card.Material.primary; opacity: parent.enabled ? 1 : 0.3 }
            onClicked: card.editRequested()
        }
        ToolButton {
            objectName: "deleteRoleButton"
            enabled: card.deleteReason.length === 0
            contentItem: AppIcon { name: "delete"; color: Theme.error; opacity: parent.enabled ? 1 : 0.3 }
            onClicked: card.deleteRequested()
        }
    }
}
