import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// One tax of the list: its name and rate, with edit and delete; each greyed where
// the member's role lacks its right (the list's note says which).
Pane {
    id: card

    property string taxName: ""
    property string rateLine: ""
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
            color: Qt.rgba(card.Material.primary.r, card.Material.primary.g, card.Material.primary.b, 0.12)
            Label {
                anchors.centerIn: parent
                text: "%"
                font.pixelSize: 20
                font.bold: true
                color: card.Material.primary
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                objectName: "taxName"
                Layout.fillWidth: true
                text: card.taxName
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 16
                font.weight: Font.DemiBold
            }
            Label {
                objectName: "taxRate"
                text: card.rateLine
                opacity: 0.75
            }
        }
        ToolButton {
            objectName: "editTaxButton"
            enabled: card.canEdit
            contentItem: AppIcon { name: "edit"; color: card.Material.primary; opacity: parent.enabled ? 1 : 0.3 }
            onClicked: card.editRequested()
        }
        ToolButton {
            objectName: "deleteTaxButton"
            enabled: card.canDelete
            contentItem: AppIcon { name: "delete"; color: "#d32f2f"; opacity: parent.enabled ? 1 : 0.3 }
            onClicked: card.deleteRequested()
        }
    }
}
