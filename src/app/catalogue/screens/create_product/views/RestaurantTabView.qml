import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// The Restaurant tab: kitchen tickets and the kitchen printers the product prints to.
Item {
    id: tab

    required property CreateProductController controller
    readonly property var printers: controller?.printerRows ?? []

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        ScrollView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            clip: true

            ColumnLayout {
                width: parent.width
                spacing: 12

                Label { text: qsTr("restaurant_settings_cat"); font.bold: true; font.pixelSize: 16 }
                Frame {
                    Layout.fillWidth: true
                    RowLayout {
                        width: parent.width
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 0
                            Label { text: qsTr("kot_applicable"); font.weight: Font.DemiBold }
                            Label {
                                Layout.fillWidth: true
                                wrapMode: Text.WordWrap
                                text: qsTr("kot_applicable_desc")
                                color: tab.Material.hintTextColor
                            }
                        }
                        Switch {
                            objectName: "kotSwitch"
                            checked: tab.controller?.sendToKitchen ?? true
                            onToggled: tab.controller.sendToKitchen = checked
                        }
                    }
                }
                Label { text: qsTr("kitchen_printer_mapping"); font.bold: true; font.pixelSize: 16 }
                Label {
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    text: qsTr("kitchen_printer_mapping_desc")
                    color: tab.Material.hintTextColor
                }
                Frame {
                    Layout.fillWidth: true
                    ColumnLayout {
                        width: parent.width
                        spacing: 0
                        RowLayout {
                            Label { Layout.preferredWidth: 88; text: qsTr("row_number_short"); font.weight: Font.DemiBold }
                            Label { Layout.fillWidth: true; text: qsTr("printer"); font.weight: Font.DemiBold }
                        }
                        Repeater {
                            model: tab.printers
                            delegate: ColumnLayout {
                                id: printerRow
                                required property var modelData
                                Layout.fillWidth: true
                                spacing: 0
                                MenuSeparator { Layout.fillWidth: true; padding: 0 }
                                RowLayout {
                                    CheckBox {
                                        objectName: "printerCheck"
                                        checked: printerRow.modelData.mapped
                                        onClicked: tab.controller.togglePrinterSelection(printerRow.modelData.number)
                                    }
                                    Label { Layout.preferredWidth: 32; text: String(printerRow.modelData.number) }
                                    ColumnLayout {
                                        Layout.fillWidth: true
                                        spacing: 0
                                        Label { Layout.fillWidth: true; text: printerRow.modelData.name; elide: Text.ElideRight }
                                        Label {
                                            text: printerRow.modelData.detail
                                            color: tab.Material.hintTextColor
                                            font.pixelSize: 12
                                        }
                                    }
                                }
                            }
                        }
                        ColumnLayout {
                            visible: tab.printers.length === 0
                            Layout.alignment: Qt.AlignHCenter
                            Layout.topMargin: 12
                            AppIcon { Layout.alignment: Qt.AlignHCenter; name: "printer"; color: tab.Material.hintTextColor }
                            Label { text: qsTr("no_printers_in_settings"); color: tab.Material.hintTextColor }
                        }
                    }
                }
            }
        }
        EditorButtons { Layout.fillWidth: true; controller: tab.controller }
    }
}
