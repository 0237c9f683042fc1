import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Controls.Material
import Orvek

// The printers of one connection type from a screen's device list, in its order,
// or the type's empty state. Rows are positions in `devices`.
ColumnLayout {
    id: list

    // Rows as the controllers give them: address, name, connectionType, isScreen.
    required property var devices
    required property string connectionType
    // The add-printer screen shows screen printers on their own tab.
    property bool hideScreenPrinters: true
    // Network items offer "Edit Printer".
    property bool editable: true
    property bool tooltips: true
    // The item of this address carries a check mark.
    property string selectedAddress: ""
    // Above the rows: what a tap on one does.
    property string tapHint: qsTr("tap_printer_to_add_hint")

    signal activated(int row)
    signal editRequested(int row)
    signal removeRequested(int row, string label, string address)

    readonly property var rows: {
        const picked = []
        const all = devices ?? []
        for (let i = 0; i < all.length; ++i) {
            if (all[i].connectionType === connectionType && !(hideScreenPrinters && all[i].isScreen))
                picked.push({ row: i, printer: all[i] })
        }
        return picked
    }

    spacing: 0

    ColumnLayout {
        visible: list.rows.length === 0
        Layout.fillWidth: true
        Layout.topMargin: 48
        spacing: 8
        AppIcon {
            Layout.alignment: Qt.AlignHCenter
            size: 48
            opacity: 0.5
            color: Material.foreground
            name: list.connectionType === "NETWORK" ? "wifi" : list.connectionType === "USB" ? "usb" : "bluetooth"
        }
        // The texts fill the row and centre themselves: a nested layout is only as
        // wide as its widest child that cannot grow, and would sit at one side.
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            font.bold: true
            text: list.connectionType === "NETWORK" ? qsTr("no_network_printers_found")
                  : list.connectionType === "USB" ? qsTr("no_usb_devices_found") : qsTr("no_bluetooth_devices_found")
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            opacity: 0.7
            text: list.connectionType === "NETWORK" ? qsTr("add_printer_by_ip_hint")
                  : list.connectionType === "USB" ? qsTr("connect_usb_printer_hint")
                  : qsTr("bluetooth_printer_on_hint")
        }
    }

    Label {
        objectName: "tapHint"
        visible: list.rows.length > 0
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: 8
        Layout.bottomMargin: 4
        text: list.tapHint
        wrapMode: Text.WordWrap
        opacity: 0.7
        font.pixelSize: 12
    }

    Repeater {
        model: list.rows
        PrinterDeviceItem {
            required property var modelData
            Layout.fillWidth: true
            printer: modelData.printer
            removable: modelData.printer.connectionType === "NETWORK"
                       && !(modelData.printer.isScreen && list.hideScreenPrinters)
            editable: removable && list.editable
            tooltips: list.tooltips
            isSelected: list.selectedAddress !== "" && modelData.printer.address === list.selectedAddress
            onClicked: list.activated(modelData.row)
            onEditRequested: list.editRequested(modelData.row)
            onRemoveRequested: list.removeRequested(modelData.row,
                                                    modelData.printer.name !== "" ? modelData.printer.name : modelData.printer.address,
                                                    modelData.printer.address)
        }
    }
}
