import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// One template of the list: a global one (edit) or the store's own (edit, delete,
// a "Draft" badge while it is not live).
Pane {
    id: card

    property string cardTitle: ""
    property bool globalTemplate: false
    property bool draft: false
    signal editRequested()
    signal deleteRequested()

    Material.elevation: 1
    padding: 12
    background: Rectangle {
        radius: 12
        color: card.Material.dialogColor
        border.color: Qt.rgba(0, 0, 0, 0.06)
    }
    // On the pane itself: a pane takes every press over it, so a handler on its
    // background never saw a tap and only the pencil opened the template.
    TapHandler { onTapped: card.editRequested() }

    RowLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 12

        AppIcon {
            objectName: "templateIcon"
            name: "receipt"
            color: !card.globalTemplate && card.draft ? "#1e88e5" : card.Material.primary
            Layout.preferredWidth: 28
            Layout.preferredHeight: 28
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            Label {
                objectName: "templateTitle"
                Layout.fillWidth: true
                text: card.cardTitle
                // At the start of the line, as the icon stands, whatever script the name is in.
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideRight
                font.pixelSize: 16
                font.weight: Font.DemiBold
            }
            Label {
                objectName: "draftBadge"
                visible: !card.globalTemplate && card.draft
                text: qsTr("draft")
                color: "white"
                font.pixelSize: 11
                leftPadding: 8
                rightPadding: 8
                topPadding: 2
                bottomPadding: 2
                background: Rectangle { radius: 8; color: "#fb8c00" }
            }
        }
        ToolButton {
            objectName: "editTemplateButton"
            contentItem: AppIcon { name: "edit"; color: card.Material.primary }
            onClicked: card.editRequested()
        }
        ToolButton {
            objectName: "deleteTemplateButton"
            visible: !card.globalTemplate
            contentItem: AppIcon { name: "delete"; color: "#d32f2f" }
            onClicked: card.deleteRequested()
        }
    }
}
