import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// One member of the list: name, role and status, with edit and delete. Either is
// disabled, with the reason under the role, where the member's role lacks the right
// or the staff rules keep this member out of reach (the owner, oneself, a higher rank).
Pane {
    id: card

    property string userName: ""
    property string roleLine: ""
    property bool active: true
    property bool owner: false
    // The right the member's role lacks for each, in words; "" when it has it.
    property string editRefusal: ""
    property string deleteRefusal: ""
    // Why this member may not be changed or removed; "" when they may (the list's roles).
    required property string editBlock
    required property string removeBlock
    readonly property string editReason: editRefusal.length > 0 ? editRefusal : editBlock
    readonly property string deleteReason: deleteRefusal.length > 0 ? deleteRefusal : removeBlock
    readonly property string blockShown: editReason.length > 0 ? editReason : deleteReason
    signal editRequested()
    signal deleteRequested()

    Material.elevation: 1
    padding: 12
    background: Rectangle { radius: 12; color: card.Material.dialogColor; border.color: Qt.rgba(0, 0, 0, 0.06) }

    RowLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 12

        Rectangle {
            width: 44
            height: 44
            radius: 22
            opacity: card.active ? 1 : 0.4
            color: Qt.rgba(card.Material.primary.r, card.Material.primary.g, card.Material.primary.b, 0.15)
            Label {
                anchors.centerIn: parent
                text: card.userName.length > 0 ? card.userName.charAt(0).toUpperCase() : "?"
                font.pixelSize: 18
                font.bold: true
                color: card.Material.primary
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            RowLayout {
                spacing: 8
                Label {
                    objectName: "userName"
                    Layout.fillWidth: true
                    text: card.userName
                    elide: Text.ElideRight
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                }
                Label {
                    objectName: "inactiveBadge"
                    visible: !card.active
                    text: qsTr("inactive")
                    color: "white"
                    font.pixelSize: 11
                    leftPadding: 8
                    rightPadding: 8
                    topPadding: 2
                    bottomPadding: 2
                    background: Rectangle { radius: 8; color: "#d32f2f" }
                }
            }
            Label {
                objectName: "userRole"
                Layout.fillWidth: true
                text: card.owner ? card.roleLine + " · " + qsTr("owner_badge") : card.roleLine
                elide: Text.ElideRight
                opacity: 0.75
            }
            Label {
                objectName: "userBlock"
                visible: card.blockShown.length > 0
                Layout.fillWidth: true
                text: card.blockShown
                wrapMode: Text.Wrap
                font.pixelSize: 12
                font.italic: true
                opacity: 0.7
            }
        }
        ToolButton {
            objectName: "editUserButton"
            enabled: card.editReason.length === 0
            contentItem: AppIcon { name: "edit"; color: card.Material.primary; opacity: parent.enabled ? 1 : 0.3 }
            onClicked: card.editRequested()
        }
        ToolButton {
            objectName: "deleteUserButton"
            enabled: card.deleteReason.length === 0
            contentItem: AppIcon { name: "delete"; color: "#d32f2f"; opacity: parent.enabled ? 1 : 0.3 }
            onClicked: card.deleteRequested()
        }
    }
}
