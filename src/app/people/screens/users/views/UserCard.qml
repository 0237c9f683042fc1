import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// One member of the list: name, role and status, with edit and delete when allowed.
Pane {
    id: card

    property string userName: ""
    property string roleLine: ""
    property bool active: true
    property bool canEdit: false
    property bool canDelete: false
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
                text: card.roleLine
                opacity: 0.75
            }
        }
        ToolButton {
            objectName: "editUserButton"
            visible: card.canEdit
            contentItem: AppIcon { name: "edit"; color: card.Material.primary }
            onClicked: card.editRequested()
        }
        ToolButton {
            objectName: "deleteUserButton"
            visible: card.canDelete
            contentItem: AppIcon { name: "delete"; color: "#d32f2f" }
            onClicked: card.deleteRequested()
        }
    }
}
