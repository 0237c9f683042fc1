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
                placeholderText: qsTr("scale_search_devices")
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
                text: qsTr("scale_no_devices_found")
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
                                // Set, so that it mirrors: a Latin name keeps to the start in Arabic.
                                horizontalAlignment: Text.AlignLeft
                                font.bold: true
                                elide: Text.ElideRight
                            }
                            Label {
                                Layout.fillWidth: true
                                // A device address reads left to right in any language.
                                text: StoreFormat.leftToRight(entry.remoteId)
                                horizontalAlignment: Text.AlignLeft
                                opacity: 0.7
                                elide: Text.ElideRight
                            }
                        }
                        Label {
                            objectName: "signalStrength"
                            text: AppTranslations.fillParams(qsTr("scale_signal_dbm"),
                                                             {dbm: StoreFormat.leftToRight(StoreFormat.current.figure(entry.rssi))})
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
                text: qsTr("scale_no_matching_devices")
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
            text: qsTr("scale_other_scales_note")
        }
    }
}
