import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// The store's cash drawers, narrowed by name; a drawer is edited or deleted
// from its card, and added with the floating button.
Page {
    id: page

    required property CashDrawersController controller
    readonly property bool isLoading: controller ? controller.isLoading : false
    readonly property int drawerCount: controller ? controller.drawers.count : 0

    background: Rectangle { color: Theme.screenBackground }
    header: CentredTitleBar { title: qsTr("cash_drawers") }

    RoundButton {
        objectName: "addDrawerButton"
        z: 2
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 24
        width: 56
        height: 56
        highlighted: true
        contentItem: AppIcon { name: "plus"; color: "white" }
        onClicked: if (page.controller) page.controller.openCreate()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        TextField {
            objectName: "drawerSearch"
            Layout.fillWidth: true
            placeholderText: qsTr("search_drawers_hint")
            // The icons mirror in Arabic: the text keeps clear of them on either side.
            leftPadding: LayoutMirroring.enabled ? undefined : 40
            rightPadding: LayoutMirroring.enabled ? 40 : undefined
            AppIcon {
                anchors.left: parent.left
                anchors.leftMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                name: "search"
                size: 20
                color: Theme.secondaryText
            }
            onTextChanged: if (page.controller) page.controller.setSearch(text)
        }

        Column {
            visible: page.isLoading
            Layout.fillWidth: true
            spacing: 8
            Repeater {
                model: 3
                RowLayout {
                    width: parent ? parent.width : 0
                    spacing: 12
                    ShimmerCard { boxHeight: 40; boxWidth: 40; Layout.preferredWidth: 40 }
                    ShimmerCard { boxHeight: 16; Layout.fillWidth: true }
                    ShimmerCard { boxHeight: 24; boxWidth: 24; Layout.preferredWidth: 24 }
                    ShimmerCard { boxHeight: 24; boxWidth: 24; Layout.preferredWidth: 24 }
                }
            }
        }

        Item {
            visible: !page.isLoading && page.drawerCount === 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            Label {
                objectName: "emptyDrawers"
                anchors.centerIn: parent
                text: qsTr("no_cash_drawers_found")
            }
        }

        ListView {
            // Room under the last row: the add button floats over the list.
            bottomMargin: Theme.floatingButtonClearance
            objectName: "drawerList"
            visible: !page.isLoading && page.drawerCount > 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 8
            model: page.controller ? page.controller.drawers : null
            boundsBehavior: Flickable.DragOverBounds
            onDragEnded: if (contentY < -80 && page.controller) page.controller.refresh()
            delegate: Rectangle {
                id: card
                required property int index
                required property string name
                required property bool isActive
                width: ListView.view ? ListView.view.width : 0
                implicitHeight: 64
                radius: 16
                color: Theme.surface
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 16
                    anchors.rightMargin: 12
                    spacing: 8
                    Label {
                        Layout.fillWidth: true
                        text: card.name !== "" ? card.name : qsTr("unnamed_drawer")
                        font.pixelSize: 18
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    AppIcon {
                        visible: card.isActive
                        name: "check"
                        size: 22
                        color: "#2E7D32"
                    }
                    ToolButton {
                        objectName: "editDrawer_" + card.index
                        background: Rectangle { radius: 8; color: "#EEEEEE" }
                        contentItem: AppIcon { name: "edit"; size: 20; color: Theme.text }
                        onClicked: if (page.controller) page.controller.openEdit(card.index)
                    }
                    ToolButton {
                        objectName: "deleteDrawer_" + card.index
                        background: Rectangle { radius: 8; color: Theme.error }
                        contentItem: AppIcon { name: "delete"; size: 20; color: "white" }
                        onClicked: if (page.controller) page.controller.confirmDelete(card.index)
                    }
                }
            }
        }
    }
}
