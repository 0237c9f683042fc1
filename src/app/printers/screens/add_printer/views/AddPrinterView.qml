import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// Finds printers and adds the chosen one: USB (spooler), network by IP, or the
// on-screen printer.
Page {
    id: page

    required property AddPrinterController controller
    // The route releases the controller before the page has finished leaving.
    readonly property bool isScanning: controller ? controller.isScanning : false

    header: AppBar {
        height: 96
        ColumnLayout {
            anchors.fill: parent
            spacing: 0
            Item {
                Layout.fillWidth: true
                Layout.preferredHeight: 48
                ToolButton {
                    objectName: "backButton"
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    contentItem: AppIcon { name: "back"; color: Theme.text; size: 22 }
                    onClicked: Router.pop()
                }
                Label {
                    anchors.centerIn: parent
                    text: qsTr("printer_devices")
                    font.bold: true
                    font.pixelSize: 18
                }
                ToolButton {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    visible: tabs.currentIndex === 0
                    enabled: !page.isScanning
                    contentItem: AppIcon { name: "refresh"; color: Theme.text; size: 22; visible: !page.isScanning }
                    onClicked: page.controller.refresh()
                    BusyIndicator {
                        anchors.centerIn: parent
                        width: 28
                        height: 28
                        running: page.isScanning
                        visible: page.isScanning
                    }
                }
            }
            TabBar {
                id: tabs
                objectName: "printerTabs"
                Layout.fillWidth: true
                PrinterTabButton { text: qsTr("printer_tab_usb"); iconName: "usb" }
                PrinterTabButton { text: qsTr("printer_tab_network"); iconName: "wifi" }
                PrinterTabButton { text: qsTr("printer_tab_screen"); iconName: "screen" }
            }
        }
    }

    StackLayout {
        anchors.fill: parent
        currentIndex: tabs.currentIndex

        ScrollView {
            clip: true
            PrinterDeviceList {
                width: page.width
                devices: page.controller ? page.controller.devices : []
                connectionType: "USB"
                onActivated: row => page.controller.addDeviceAt(row)
            }
        }

        NetworkPrinterTab {
            controller: page.controller
            onRemoveRequested: (label, address) => page.controller.confirmRemoveNetworkPrinter(label, address)
        }

        ScreenPrinterTab {
            controller: page.controller
        }
    }
}
