import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// A discovered, typed-in or saved printer; tapping it adds it to the saved printers.
ItemDelegate {
    id: item

    required property var printer
    signal editRequested()
    signal removeRequested()

    readonly property bool isNetwork: printer.connectionType === "NETWORK" && !printer.isScreen

    contentItem: RowLayout {
        spacing: 12
        AppIcon {
            name: item.printer.isScreen ? "screen"
                  : item.printer.connectionType === "NETWORK" ? "wifi"
                  : item.printer.connectionType === "USB" ? "usb" : "bluetooth"
            color: Theme.text
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                Layout.fillWidth: true
                text: item.printer.name !== "" ? item.printer.name : "Unnamed"
                font.bold: true
                elide: Text.ElideRight
            }
            Label {
                Layout.fillWidth: true
                text: item.printer.address !== "" ? item.printer.address : "Unknown Address"
                opacity: 0.7
                elide: Text.ElideRight
            }
        }
        ToolButton {
            visible: item.isNetwork
            contentItem: AppIcon { name: "edit"; color: Theme.text; size: 20 }
            ToolTip.visible: hovered
            ToolTip.text: "Edit Printer"
            onClicked: item.editRequested()
        }
        ToolButton {
            visible: item.isNetwork
            contentItem: AppIcon { name: "close"; color: Theme.error; size: 20 }
            ToolTip.visible: hovered
            ToolTip.text: "Remove Printer"
            onClicked: item.removeRequested()
        }
    }
}
