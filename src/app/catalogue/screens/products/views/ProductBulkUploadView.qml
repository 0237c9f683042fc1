import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// The bulk upload screen, pushed by the products screen with its own controller:
// the sample file, the CSV picker and the format's instructions.
Page {
    id: page

    required property ProductsController controller

    objectName: "productBulkUploadView"
    background: Rectangle { color: Theme.screenBackground }
    header: CentredTitleBar { title: qsTr("bulk_upload"); popResult: true }

    // The number beside its text, as tall as the text wraps: in a row layout a wrapped
    // text kept its one-line height and, centred, spread over the step above it.
    component InstructionStep: Item {
        id: step
        property string number
        property string text
        implicitHeight: Math.max(badge.height, stepText.implicitHeight)
        Rectangle {
            id: badge
            width: 24; height: 24; radius: 12
            color: page.Material.accent
            Label { anchors.centerIn: parent; text: step.number; color: Theme.onPrimary; font.pixelSize: 12; font.bold: true }
        }
        Label {
            id: stepText
            anchors.left: badge.right
            anchors.leftMargin: 10
            anchors.right: parent.right
            topPadding: 3
            text: step.text
            wrapMode: Text.WordWrap
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ScrollView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth

            ColumnLayout {
                width: Math.min(parent.width - 32, 700)
                x: (parent.width - width) / 2
                spacing: 20

                Item { height: 4 }
                AppIcon { Layout.alignment: Qt.AlignHCenter; name: "archive"; size: 64; color: page.Material.accent }
                Label {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: qsTr("upload_products_in_bulk")
                    font.pixelSize: 22
                    font.weight: Font.DemiBold
                }
                Label {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    opacity: 0.75
                    text: qsTr("bulk_upload_desc")
                }

                Label { text: qsTr("csv_file"); font.weight: Font.DemiBold }
                Rectangle {
                    objectName: "uploadBox"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 120
                    radius: 12
                    color: Qt.rgba(page.Material.accent.r, page.Material.accent.g, page.Material.accent.b, 0.06)
                    border.color: page.Material.accent
                    border.width: 1
                    Column {
                        anchors.centerIn: parent
                        spacing: 8
                        AppIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "arrow_up"; size: 32; color: page.Material.accent }
                        Label { text: qsTr("tap_to_upload_csv"); color: page.Material.accent }
                    }
                    TapHandler { onTapped: page.controller?.bulkUploadProducts() }
                }

                Pane {
                    Layout.fillWidth: true
                    padding: 16
                    background: Rectangle { radius: 12; color: page.Material.dialogColor; border.color: Qt.rgba(0, 0, 0, 0.08) }
                    ColumnLayout {
                        anchors.left: parent.left
                        anchors.right: parent.right
                        spacing: 10
                        Label { text: qsTr("instructions"); font.pixelSize: 16; font.weight: Font.DemiBold }
                        InstructionStep { Layout.fillWidth: true; number: "1"; text: qsTr("bulk_step_1") }
                        InstructionStep { Layout.fillWidth: true; number: "2"; text: qsTr("bulk_step_2") }
                        InstructionStep { Layout.fillWidth: true; number: "3"; text: qsTr("bulk_step_3") }
                        InstructionStep { Layout.fillWidth: true; number: "4"; text: qsTr("bulk_step_4") }
                    }
                }
                Item { height: 8 }
            }
        }

        Button {
            objectName: "downloadSampleButton"
            Layout.fillWidth: true
            Layout.maximumWidth: 700
            Layout.alignment: Qt.AlignHCenter
            Layout.margins: 16
            flat: true
            contentItem: RowLayout {
                spacing: 8
                Item { Layout.fillWidth: true }
                AppIcon { name: "arrow_down"; size: 18; color: page.Material.accent }
                Label { text: qsTr("download_sample_csv"); color: page.Material.accent }
                Item { Layout.fillWidth: true }
            }
            background: Rectangle { radius: 8; color: "transparent"; border.color: page.Material.accent }
            onClicked: page.controller?.downloadSampleCsv()
        }
    }

    Popup {
        objectName: "importProgress"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        closePolicy: Popup.NoAutoClose
        visible: page.controller?.isImporting ?? false
        padding: 24
        DotsSpinner { anchors.centerIn: parent }
        implicitWidth: 96
        implicitHeight: 96
    }
}
