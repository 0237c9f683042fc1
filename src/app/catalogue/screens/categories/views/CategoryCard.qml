import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// One category of the list: its tile and name, with edit and delete; each greyed
// where the member's role lacks its right (the list's note says which).
Pane {
    id: card

    property string categoryName: ""
    // The right the member's role lacks for each, in words; "" when it has it.
    property string editRefusal: ""
    property string deleteRefusal: ""
    signal editRequested()
    signal deleteRequested()

    objectName: "categoryCard"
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
            radius: 10
            color: Qt.rgba(card.Material.accent.r, card.Material.accent.g, card.Material.accent.b, 0.12)
            AppIcon { anchors.centerIn: parent; name: "catalogue"; color: card.Material.accent }
        }
        Label {
            objectName: "categoryName"
            Layout.fillWidth: true
            text: card.categoryName
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 16
            font.weight: Font.DemiBold
        }
        ToolButton {
            objectName: "editCategoryButton"
            enabled: card.editRefusal.length === 0
            contentItem: AppIcon { name: "edit"; color: card.Material.accent; opacity: parent.enabled ? 1 : 0.3 }
            onClicked: card.editRequested()
        }
        ToolButton {
            objectName: "deleteCategoryButton"
            enabled: card.deleteRefusal.length === 0
            contentItem: AppIcon { name: "delete"; color: "#d32f2f"; opacity: parent.enabled ? 1 : 0.3 }
            onClicked: card.deleteRequested()
        }
    }
}
