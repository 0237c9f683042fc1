import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// The product editor: a new product, the edit of one, or a new one from a copy.
// With restaurant billing on, the Portion and Restaurant tabs join General.
Page {
    id: page

    required property CreateProductController controller
    readonly property bool restaurant: controller?.isRestaurantMode ?? false
    readonly property bool wide: width > 600

    header: AppBar {
        ColumnLayout {
            anchors.fill: parent
            spacing: 0
            Item {
                Layout.fillWidth: true
                Layout.preferredHeight: 56
                ToolButton {
                    objectName: "backButton"
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    contentItem: AppIcon { name: "back"; color: page.Material.foreground }
                    onClicked: Router.pop(false)
                }
                ToolButton {
                    objectName: "printLabelsButton"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    visible: page.controller?.hasProductId ?? false
                    contentItem: AppIcon { name: "printer"; color: page.Material.foreground }
                    onClicked: labelDialog.open()
                }
                Label {
                    objectName: "title"
                    anchors.centerIn: parent
                    text: (page.controller?.hasProductId ?? false) ? qsTr("update_product") : qsTr("create_product")
                    font.bold: true
                    font.pixelSize: 18
                }
            }
            TabBar {
                id: tabs
                objectName: "tabBar"
                Layout.fillWidth: true
                visible: page.restaurant
                currentIndex: page.controller?.currentTab ?? 0
                onCurrentIndexChanged: if (page.controller) page.controller.currentTab = currentIndex
                TabButton { text: qsTr("general") }
                TabButton { text: qsTr("portion") }
                TabButton { text: qsTr("restaurant") }
            }
        }
        implicitHeight: page.restaurant ? 56 + tabs.implicitHeight : 56
    }

    StackLayout {
        anchors.fill: parent
        currentIndex: page.restaurant ? (page.controller?.currentTab ?? 0) : 0

        GeneralTabView { controller: page.controller; wide: page.wide }
        PortionTabView { controller: page.controller }
        RestaurantTabView { controller: page.controller }
    }

    LabelCountDialog {
        id: labelDialog
        labels: page.controller?.labels ?? null
    }
}
