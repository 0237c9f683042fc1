import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvek

// The kitchen-ticket button as drawn: enabled while a ticket can be sent, a spinner
// in place of its icon and label while one is being sent. A press during a send is
// ignored, so a ticket is never sent twice.
Button {
    id: button

    property bool canSend: false
    property bool printing: false
    signal sendRequested()

    enabled: canSend
    padding: 8
    leftPadding: 12
    rightPadding: 12
    Material.background: Theme.primary
    Material.foreground: "white"

    ToolTip.visible: hovered
    ToolTip.text: qsTr("print_kot")
    ToolTip.delay: 400

    contentItem: Item {
        implicitWidth: button.printing ? spinner.width : content.implicitWidth
        implicitHeight: Math.max(18, content.implicitHeight)
        BusyIndicator {
            id: spinner
            objectName: "kotSpinner"
            anchors.centerIn: parent
            width: 20
            height: 20
            visible: button.printing
            running: button.printing
            Material.accent: "white"
        }
        Row {
            id: content
            anchors.centerIn: parent
            spacing: 6
            visible: !button.printing
            AppIcon { name: "kot"; color: button.enabled ? "white" : Theme.hint; size: 18 }
            Label {
                text: qsTr("kot")
                color: button.enabled ? "white" : Theme.hint
                font.bold: true
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }

    onClicked: {
        if (!printing)
            sendRequested()
    }
}
