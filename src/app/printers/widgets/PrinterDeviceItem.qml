import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// A discovered, typed-in or saved printer of a device list.
ItemDelegate {
    id: item

    required property var printer
    property bool removable: false
    property bool editable: false
    property bool tooltips: true
    property bool isSelected: false
    signal editRequested()
    signal removeRequested()

    function printerDeviceIcon(type, isScreen) {
        return isScreen ? "screen" : type === "NETWORK" ? "wifi" : type === "USB" ? "usb" : "bluetooth"
    }

    contentItem: RowLayout {
        spacing: 12
        AppIcon {
            name: printerDeviceIcon(item.printer.connectionType, item.printer.isScreen)
            size: 24
            color: Material.accent
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                Layout.fillWidth: true
                text: item.printer.name !== "" ? item.printer.name : qsTr("unnamed")
                font.bold: true
                elide: Text.ElideRight
            }
            Label {
                Layout.fillWidth: true
                text: item.printer.address !== "" ? item.printer.address : qsTr("unknown_address")
                opacity: 0.7
                elide: Text.ElideRight
            }
        }
        ToolButton {
            visible: item.editable
            ToolTip.visible: item.tooltips && hovered
            ToolTip.text: qsTr("edit_printer")
            onClicked: item.editRequested()
            AppIcon { anchors.centerIn: parent; name: "edit"; size: 20; color: Material.foreground }
        }
        ToolButton {
            visible: item.removable
            ToolTip.visible: item.tooltips && hovered
            ToolTip.text: qsTr("remove_printer")
            onClicked: item.removeRequested()
            AppIcon { anchors.centerIn: parent; name: "delete"; size: 20; color: Material.color(Material.Red) }
        }
        AppIcon {
            objectName: "selectedMark"
            visible: item.isSelected
            name: "check"
            size: 22
            lineWidth: 2.5
            color: Material.color(Material.Green)
        }
    }
}
