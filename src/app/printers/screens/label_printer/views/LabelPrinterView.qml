import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// The label printer: pick a USB or network printer, print a sample, let it go.
Page {
    id: page

    required property LabelPrinterController controller
    // Read through these: the route releases the controller before the page has
    // finished leaving the screen.
    readonly property bool isScanning: controller ? controller.isScanning : false
    readonly property bool isPrinting: controller ? controller.isPrinting : false
    readonly property bool isPrinterConnected: controller ? controller.isPrinterConnected : false
    readonly property var devices: controller ? controller.devices : []
    readonly property string selectedAddress: controller ? controller.selectedAddress : ""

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
                    text: "\u2039"
                    font.pixelSize: 24
                    onClicked: Router.pop()
                }
                Label {
                    anchors.centerIn: parent
                    text: qsTr("label_printer")
                    font.bold: true
                    font.pixelSize: 18
                }
                ToolButton {
                    objectName: "refreshButton"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    visible: tabs.currentIndex === 0
                    enabled: !page.isScanning
                    text: page.isScanning ? "" : "\u21BB"
                    font.pixelSize: 20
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
                objectName: "tabs"
                Layout.fillWidth: true
                Repeater {
                    model: [{ text: qsTr("printer_tab_usb"), icon: "usb" }, { text: qsTr("printer_tab_network"), icon: "wifi" }]
                    TabButton {
                        id: tab
                        required property var modelData
                        text: modelData.text
                        // The header's light-on-dark colours do not reach into the tab strip.
                        readonly property color shade: tab.checked ? Material.accent : page.Material.secondaryTextColor
                        contentItem: Item {
                            implicitHeight: 24
                            Row {
                                anchors.centerIn: parent
                                spacing: 8
                                AppIcon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: tab.modelData.icon
                                    size: 20
                                    color: tab.shade
                                }
                                Label {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: tab.text
                                    color: tab.shade
                                    font.capitalization: Font.AllUppercase
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        StackLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: tabs.currentIndex

            ScrollView {
                clip: true
                PrinterDeviceList {
                    width: page.width
                    devices: page.devices
                    connectionType: "USB"
                    hideScreenPrinters: false
                    editable: false
                    tooltips: false
                    selectedAddress: page.selectedAddress
                    tapHint: qsTr("tap_printer_for_labels_hint")
                    onActivated: row => page.controller.connectDeviceAt(row)
                }
            }

            ScrollView {
                id: networkTab
                clip: true
                ColumnLayout {
                    width: networkTab.availableWidth
                    spacing: 12
                    NetworkPrinterForm {
                        id: form
                        Layout.fillWidth: true
                        namePlaceholder: qsTr("label_printer_name_examples")
                        tooltips: false
                        onSubmitted: (ip, name) => {
                            if (page.controller.submitNetworkPrinter(ip, name))
                                form.clear()
                        }
                    }
                    PrinterDeviceList {
                        Layout.fillWidth: true
                        devices: page.devices
                        connectionType: "NETWORK"
                        hideScreenPrinters: false
                        editable: false
                        tooltips: false
                        selectedAddress: page.selectedAddress
                        tapHint: qsTr("tap_printer_for_labels_hint")
                        onActivated: row => page.controller.connectDeviceAt(row)
                        onRemoveRequested: (row, label, address) => page.controller.confirmRemoveNetworkPrinter(label, address)
                    }
                }
            }
        }

        Pane {
            Layout.fillWidth: true
            Layout.margins: 16
            Material.elevation: 2
            RowLayout {
                anchors.fill: parent
                spacing: 12
                Button {
                    objectName: "printSampleButton"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    highlighted: true
                    enabled: page.isPrinterConnected
                    text: page.isPrinting ? "" : "\u{1F5A8}  " + qsTr("print_sample")
                    onClicked: page.controller.pressPrintSample()
                    BusyIndicator {
                        anchors.centerIn: parent
                        width: 24
                        height: 24
                        running: page.isPrinting
                        visible: page.isPrinting
                        Material.accent: "white"
                    }
                }
                Button {
                    objectName: "disconnectButton"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    flat: true
                    enabled: page.isPrinterConnected && !page.isPrinting
                    text: "\u23CF  " + qsTr("device_disconnect")
                    onClicked: page.controller.pressDisconnect()
                    background: Rectangle {
                        radius: 4
                        color: "transparent"
                        border.width: 1
                        border.color: parent.enabled ? Material.accent : Material.hintTextColor
                    }
                }
            }
        }
    }
}
