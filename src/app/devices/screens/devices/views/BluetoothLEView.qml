import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// The scan: a search over what was heard, strongest first; tap one to open its terminal.
Item {
    id: view

    required property LeDevicesController controller
    // Read through these: the route releases the controller before the page has
    // finished leaving the screen.
    readonly property bool isScanning: controller ? controller.isScanning : false
    readonly property bool hasScanResults: controller ? controller.hasScanResults : false
    readonly property var results: controller ? controller.filteredResults : null
    readonly property int shownCount: list.count
    readonly property string adapterNote: controller ? controller.adapterNote : ""

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            TextField {
                id: searchField
                objectName: "searchField"
                Layout.fillWidth: true
                placeholderText: "Search devices..."
                // The icons mirror in Arabic: the text keeps clear of them on either side.
                leftPadding: LayoutMirroring.enabled ? undefined : 36
                rightPadding: LayoutMirroring.enabled ? 36 : undefined
                onTextChanged: if (view.controller) view.controller.searchQuery = searchField.text
                AppIcon {
                    name: "search"
                    size: 20
                    color: Material.hintTextColor
                    anchors.left: parent.left
                    anchors.leftMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                }
                background: Rectangle {
                    radius: 6
                    color: "transparent"
                    border.width: searchField.activeFocus ? 2 : 1
                    border.color: searchField.activeFocus ? Material.accent : Material.hintTextColor
                }
            }
            ToolButton {
                objectName: "refreshButton"
                text: "\u21BB"
                font.pixelSize: 22
                onClicked: view.controller.refresh()
            }
        }

        // Why nothing new can be found, from the first scan on, not only after a refresh.
        Label {
            objectName: "adapterNote"
            Layout.fillWidth: true
            visible: view.adapterNote !== ""
            text: view.adapterNote
            wrapMode: Text.Wrap
            color: Theme.error
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                anchors.centerIn: parent
                running: view.isScanning
                visible: view.isScanning
            }

            Label {
                anchors.centerIn: parent
                visible: !view.isScanning && !view.hasScanResults && view.adapterNote === ""
                text: "BLE devices not found"
                opacity: 0.7
            }

            ListView {
                id: list
                objectName: "deviceList"
                anchors.fill: parent
                visible: !view.isScanning && view.hasScanResults
                clip: true
                spacing: 0
                model: view.results
                // Pulling the list down past its top scans again.
                onDragEnded: if (contentY < originY - 72) view.controller.refresh()
                delegate: ItemDelegate {
                    id: entry
                    required property int index
                    required property string name
                    required property string remoteId
                    required property int rssi
                    width: ListView.view ? ListView.view.width : 0
                    onClicked: view.controller.openTerminalAt(index)
                    contentItem: RowLayout {
                        spacing: 12
                        AppIcon {
                            name: "bluetooth"
                            size: 24
                            color: Material.accent
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Label {
                                Layout.fillWidth: true
                                text: entry.name
                                font.bold: true
                                elide: Text.ElideRight
                            }
                            Label {
                                Layout.fillWidth: true
                                text: entry.remoteId
                                opacity: 0.7
                                elide: Text.ElideRight
                            }
                        }
                        Label {
                            text: entry.rssi + " dBm"
                            opacity: 0.8
                        }
                    }
                    Rectangle {
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        height: 1
                        color: Material.dividerColor
                    }
                }
            }

            Label {
                anchors.centerIn: parent
                visible: !view.isScanning && view.hasScanResults && list.count === 0
                text: "No matching devices found."
                opacity: 0.7
            }
        }

        // What this screen cannot do, and what the owner can do instead.
        Label {
            objectName: "otherScalesNote"
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            opacity: 0.7
            font.pixelSize: 12
            text: "Only Bluetooth LE scales are found here. A scale on the network (TCP) or on classic "
                  + "Bluetooth cannot be picked on this screen: connect it over Bluetooth LE if it offers that, "
                  + "or ask your support to link it to this till; once linked, Connect in the Devices sheet reaches it."
        }
    }
}
