import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A discovered, typed-in or saved printer; tapping it adds it to the saved printers.
ItemDelegate {
    id: item

    required property var printer
    signal editRequested()
    signal removeRequested()

    readonly property bool isNetwork: printer.connectionType === "NETWORK" && !printer.isScreen

    contentItem: RowLayout {
        spacing: 12
        Label {
            text: item.printer.isScreen ? "\u{1F5B5}"
                  : item.printer.connectionType === "NETWORK" ? "\u{1F4F6}"
                  : item.printer.connectionType === "USB" ? "\u{1F50C}" : "\u{1F4E1}"
            font.pixelSize: 20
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
            text: "\u270E"
            ToolTip.visible: hovered
            ToolTip.text: "Edit Printer"
            onClicked: item.editRequested()
        }
        ToolButton {
            visible: item.isNetwork
            text: "\u2716"
            ToolTip.visible: hovered
            ToolTip.text: "Remove Printer"
            onClicked: item.removeRequested()
        }
    }
}
