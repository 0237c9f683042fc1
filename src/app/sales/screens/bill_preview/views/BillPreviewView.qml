import QtQuick
import QtQuick.Controls
import Orvek

// The bill preview page: its title and a line that says it is there.
Page {
    id: page

    required property BillPreviewController controller

    header: AppBar {
        ToolButton {
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            contentItem: AppIcon { name: "back"; color: Theme.text; size: 22 }
            onClicked: Router.pop()
        }
        Label {
            anchors.centerIn: parent
            text: "BillPreviewView"
            font.bold: true
            font.pixelSize: 18
        }
    }

    Label {
        objectName: "workingText"
        anchors.centerIn: parent
        text: "BillPreviewView is working"
        font.pointSize: 20
    }
}
