import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// Network printers by IP address: one added with the form is saved at once; entries
// can be edited and removed, and a tap on one saves it.
ScrollView {
    id: tab

    required property AddPrinterController controller
    readonly property bool isEditing: controller ? controller.isEditing : false
    signal removeRequested(string label, string address)

    clip: true

    // Editing an entry fills the form; cancelling or saving empties it.
    Connections {
        target: tab.controller
        function onEditingPrinterChanged() {
            if (!tab.isEditing) {
                form.clear()
                return
            }
            const editing = tab.controller.editingPrinter
            form.fill(editing.address, editing.name)
        }
    }

    ColumnLayout {
        width: tab.availableWidth
        spacing: 12

        NetworkPrinterForm {
            id: form
            Layout.fillWidth: true
            isEditing: tab.isEditing
            onSubmitted: (ip, name) => {
                if (tab.controller.submitNetworkPrinter(ip, name))
                    form.clear()
            }
            onCancelEditRequested: tab.controller.stopEditing()
        }

        PrinterDeviceList {
            Layout.fillWidth: true
            devices: tab.controller ? tab.controller.devices : []
            connectionType: "NETWORK"
            onActivated: row => tab.controller.addDeviceAt(row)
            onEditRequested: row => tab.controller.editDeviceAt(row)
            onRemoveRequested: (row, label, address) => tab.removeRequested(label, address)
        }
    }
}
