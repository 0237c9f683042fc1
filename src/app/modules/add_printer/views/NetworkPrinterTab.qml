import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// Network printers by IP address: add, edit and remove entries; tap one to save it.
ScrollView {
    id: tab

    required property var controller
    readonly property bool isEditing: controller ? controller.isEditing : false
    signal removeRequested(string label, string address)

    clip: true

    function submit() {
        if (tab.controller.submitNetworkPrinter(ipField.text, nameField.text)) {
            ipField.text = ""
            nameField.text = ""
            ipField.focus = false
            nameField.focus = false
        }
    }

    // Editing an entry fills the form; cancelling or saving empties it.
    Connections {
        target: tab.controller
        function onEditingPrinterChanged() {
            const editing = tab.controller.editingPrinter
            if (!tab.isEditing) {
                ipField.text = ""
                nameField.text = ""
                return
            }
            ipField.text = editing.address
            nameField.text = editing.name
            ipField.forceActiveFocus()
        }
    }

    ColumnLayout {
        width: tab.availableWidth
        spacing: 12

        TextField {
            id: nameField
            Layout.fillWidth: true
            Layout.margins: 16
            Layout.bottomMargin: 0
            placeholderText: "Kitchen, Juice counter, etc."
            Label {
                anchors.bottom: parent.top
                text: "Printer Name (Optional)"
                font.pixelSize: 12
                opacity: 0.7
            }
            onAccepted: ipField.forceActiveFocus()
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            ToolButton {
                visible: tab.isEditing
                contentItem: AppIcon { name: "close"; color: Theme.hint; size: 20 }
                ToolTip.visible: hovered
                ToolTip.text: "Cancel Edit"
                onClicked: tab.controller.stopEditing()
            }
            TextField {
                id: ipField
                Layout.fillWidth: true
                placeholderText: "192.168.0.100"
                validator: RegularExpressionValidator { regularExpression: /[0-9.]*/ }
                inputMethodHints: Qt.ImhPreferNumbers
                Label {
                    anchors.bottom: parent.top
                    text: "IP Address"
                    font.pixelSize: 12
                    opacity: 0.7
                }
                onAccepted: tab.submit()
            }
            ToolButton {
                contentItem: AppIcon { name: tab.isEditing ? "check_circle" : "add_circle"; color: Theme.primary; size: 22 }
                ToolTip.visible: hovered
                ToolTip.text: tab.isEditing ? "Update Printer" : "Add Printer"
                onClicked: tab.submit()
            }
        }

        DeviceList {
            Layout.fillWidth: true
            controller: tab.controller
            connectionType: "NETWORK"
            onRemoveRequested: (row, label, address) => tab.removeRequested(label, address)
        }
    }
}
