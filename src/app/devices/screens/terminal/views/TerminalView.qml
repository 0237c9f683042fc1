import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// A console for one scale: what it sends, what happened, and commands to it.
Page {
    id: page

    required property TerminalController controller
    // Read through these: the route releases the controller before the page has
    // finished leaving the screen.
    readonly property bool isConnected: controller ? controller.isConnected : false
    readonly property bool isConnecting: controller ? controller.isConnecting : false

    function sendTyped() {
        if (page.controller && page.controller.submitCommand(commandField.text))
            commandField.text = ""
    }

    header: AppBar {
        ToolButton {
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            text: "\u2039"
            font.pixelSize: 24
            onClicked: Router.pop(true)
        }
        Label {
            anchors.centerIn: parent
            text: qsTr("scale_terminal_title")
            font.bold: true
            font.pixelSize: 18
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8

        ListView {
            id: console
            objectName: "console"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            // Newest line, the first of the model, at the bottom.
            verticalLayoutDirection: ListView.BottomToTop
            model: page.controller ? page.controller.logs : null
            delegate: Label {
                required property string line
                width: ListView.view ? ListView.view.width : 0
                text: line
                wrapMode: Text.WrapAnywhere
                font.family: "Noto Sans Mono" // the monospaced font the app bundles
                font.pixelSize: 18
                font.bold: true
            }
            ScrollBar.vertical: ScrollBar {}
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            TextField {
                id: commandField
                objectName: "commandField"
                Layout.fillWidth: true
                placeholderText: qsTr("scale_type_command")
                font.family: "Noto Sans Mono"
            }
            Button {
                objectName: "sendButton"
                text: qsTr("scale_send")
                onClicked: page.sendTyped()
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Button {
                objectName: "connectButton"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                enabled: !page.isConnecting
                text: page.isConnecting ? "" : "\u23FB  " + (page.isConnected ? qsTr("scale_disconnect") : qsTr("scale_connect"))
                Material.foreground: page.isConnected ? Material.color(Material.Red) : Material.color(Material.Green)
                onClicked: page.isConnected ? page.controller.pressDisconnect() : page.controller.pressConnect()
                BusyIndicator {
                    anchors.centerIn: parent
                    width: 24
                    height: 24
                    running: page.isConnecting
                    visible: page.isConnecting
                }
            }
            Button {
                objectName: "tareButton"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: "\u2696  " + qsTr("scale_tare")
                onClicked: page.controller.pressTare()
            }
        }
    }
}
