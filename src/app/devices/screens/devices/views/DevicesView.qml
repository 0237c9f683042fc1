import QtQuick
import QtQuick.Controls
import Orvek

// Picking the weighing scale: the Bluetooth LE devices around.
Page {
    id: page

    required property LeDevicesController controller

    header: AppBar {
        ToolButton {
            objectName: "devicesBackButton"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            text: "\u2039"
            font.pixelSize: 24
            onClicked: Router.pop()
        }
        Label {
            anchors.centerIn: parent
            objectName: "devicesTitle"
            text: qsTr("scale_devices_title")
            font.bold: true
            font.pixelSize: 18
        }
    }

    BluetoothLEView {
        anchors.fill: parent
        controller: page.controller
    }
}
