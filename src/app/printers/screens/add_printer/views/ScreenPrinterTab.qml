import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// The on-screen printer: receipts shown on this device instead of paper.
ScrollView {
    id: tab

    required property AddPrinterController controller

    clip: true

    ColumnLayout {
        width: tab.availableWidth
        spacing: 12

        Pane {
            Layout.fillWidth: true
            Layout.margins: 16
            Material.elevation: 2
            ColumnLayout {
                anchors.fill: parent
                spacing: 12
                AppIcon { name: "screen"; size: 40; color: Theme.primary; Layout.alignment: Qt.AlignHCenter }
                Label {
                    text: qsTr("screen_printer")
                    font.bold: true
                    font.pixelSize: 18
                    Layout.alignment: Qt.AlignHCenter
                }
                Label {
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    text: qsTr("screen_printer_description")
                }
                Button {
                    objectName: "addScreenPrinterButton"
                    Layout.fillWidth: true
                    text: qsTr("add_screen_printer")
                    highlighted: true
                    onClicked: tab.controller.addScreenPrinterFromView()
                }
            }
        }
    }
}
