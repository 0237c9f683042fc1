import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// The store's print templates: "Live" (the store's live ones, then the shared ones
// it has not replaced) and "Draft".
Page {
    id: page

    required property PrintTemplatesController controller
    // Read through this: the route releases the controller before the page has
    // finished leaving the screen.
    readonly property bool isLoading: controller ? controller.isLoading : false

    header: ColumnLayout {
        spacing: 0
        CentredTitleBar {
            Layout.fillWidth: true
            title: qsTr("Print Templates")
        }
        TabBar {
            id: tabs
            objectName: "tabs"
            Layout.fillWidth: true
            TabButton { text: qsTr("live") }
            TabButton { text: qsTr("draft") }
        }
    }

    Column {
        objectName: "shimmers"
        visible: page.isLoading
        anchors.fill: parent
        anchors.margins: 16
        Repeater {
            model: 8
            ShimmerCard { boxHeight: 50 }
        }
    }

    StackLayout {
        visible: !page.isLoading
        anchors.fill: parent
        anchors.margins: 16
        currentIndex: tabs.currentIndex

        TemplateTabList {
            controller: page.controller
            draftTab: false
        }
        TemplateTabList {
            controller: page.controller
            draftTab: true
        }
    }
}
