import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// The "Devices" sheet: the weighing scale (connect, disconnect) and the default
// receipt printer (manage or test print), as they are when the sheet opens. The
// scale is the screen's that opens the sheet: it sets the scale's state and answers
// the button.
Drawer {
    id: sheet
    property string deviceName
    property bool scaleConnected: false
    property bool scaleConnecting: false
    signal connectRequested()
    signal disconnectRequested()
    property DeviceSheetController sheetState: null

    edge: Qt.BottomEdge
    width: parent ? parent.width : 0
    height: content.implicitHeight + 32
    modal: true
    parent: Overlay.overlay

    onAboutToShow: {
        sheetState = stateComponent.createObject(sheet)
        sheetState.load()
    }
    onClosed: {
        if (sheetState)
            sheetState.destroy()
        sheetState = null
    }

    Component {
        id: stateComponent
        DeviceSheetController {
            onCloseRequested: sheet.close()
        }
    }

    background: Rectangle {
        color: sheet.Material.dialogColor
        radius: 16
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 16; color: parent.color }
    }

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        Label { text: qsTr("devices_cat"); font.pixelSize: 20; font.bold: true }

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            AppIcon { name: "scale"; size: 26; color: sheet.Material.foreground }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                RowLayout {
                    Label { text: qsTr("device_scale"); font.bold: true }
                    DeviceMark { mark: qsTr("printer_kind_ble") }
                }
                Label {
                    objectName: "scaleState"
                    Layout.fillWidth: true
                    elide: Text.ElideRight
                    text: sheet.deviceName || qsTr("device_not_connected")
                    opacity: 0.7
                }
            }
            Button {
                objectName: "scaleConnectButton"
                Layout.preferredWidth: 130
                text: sheet.scaleConnected ? qsTr("device_disconnect") : qsTr("device_connect")
                enabled: !sheet.scaleConnecting
                onClicked: sheet.scaleConnected ? sheet.disconnectRequested() : sheet.connectRequested()
            }
        }

        MenuSeparator { Layout.fillWidth: true }

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            AppIcon { name: "printer"; size: 26; color: sheet.Material.foreground }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                RowLayout {
                    Label { text: qsTr("printer"); font.bold: true }
                    DeviceMark { mark: sheet.sheetState ? sheet.sheetState.printerMark : "" }
                }
                Label {
                    objectName: "printerState"
                    Layout.fillWidth: true
                    elide: Text.ElideRight
                    text: sheet.sheetState && sheet.sheetState.hasPrinter ? sheet.sheetState.printerName : qsTr("no_printer_saved")
                    opacity: 0.7
                }
            }
            BusyButton {
                objectName: "printerButton"
                Layout.preferredWidth: 130
                implicitHeight: 40
                busy: sheet.sheetState ? sheet.sheetState.printerBusy : false
                label: sheet.sheetState && sheet.sheetState.hasPrinter ? qsTr("device_test_print") : qsTr("device_manage")
                onClicked: sheet.sheetState.hasPrinter ? sheet.sheetState.testPrint() : sheet.sheetState.manage()
            }
        }
    }
}
