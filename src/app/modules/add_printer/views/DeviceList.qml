import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// The devices of one connection type, in the controller's order, or the type's
// empty state.
ColumnLayout {
    id: list

    required property var controller
    required property string connectionType
    // Screen printers stand on their own tab, never among network printers.
    property bool showEmptyState: true

    signal removeRequested(int row, string label, string address)

    readonly property var rows: {
        const picked = []
        const all = controller ? controller.devices : []
        for (let i = 0; i < all.length; ++i) {
            if (all[i].connectionType === connectionType && !all[i].isScreen)
                picked.push({ row: i, printer: all[i] })
        }
        return picked
    }

    spacing: 0

    ColumnLayout {
        visible: list.rows.length === 0 && list.showEmptyState
        Layout.fillWidth: true
        Layout.topMargin: 48
        spacing: 8
        AppIcon {
            Layout.alignment: Qt.AlignHCenter
            size: 40
            opacity: 0.5
            color: Theme.text
            name: list.connectionType === "NETWORK" ? "wifi" : list.connectionType === "USB" ? "usb" : "bluetooth"
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            font.bold: true
            text: list.connectionType === "NETWORK" ? "No Network printers found"
                  : list.connectionType === "USB" ? "No USB devices found" : "No Bluetooth devices found"
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            opacity: 0.7
            text: list.connectionType === "NETWORK" ? "Add a printer using the IP address"
                  : list.connectionType === "USB" ? "Connect your USB printer to this device"
                  : "Ensure your Bluetooth printer is turned on and paired"
        }
    }

    Repeater {
        model: list.rows
        DeviceListItem {
            required property var modelData
            Layout.fillWidth: true
            printer: modelData.printer
            onClicked: list.controller.addDeviceAt(modelData.row) // qmllint disable unqualified
            onEditRequested: list.controller.editDeviceAt(modelData.row) // qmllint disable unqualified
            onRemoveRequested: list.removeRequested(modelData.row, // qmllint disable unqualified
                                                    modelData.printer.name !== "" ? modelData.printer.name : modelData.printer.address,
                                                    modelData.printer.address)
        }
    }
}
