import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvek

Page {
    id: page

    required property LoyaltyMembershipsController controller

    header: AppBar {
        ToolButton {
            objectName: "backButton"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            contentItem: AppIcon { name: "back"; color: page.Material.foreground }
            onClicked: Router.pop()
        }
        Label {
            anchors.centerIn: parent
            text: "LoyaltyMembershipsView"
            font.bold: true
            font.pixelSize: 18
        }
    }

    Label {
        anchors.centerIn: parent
        text: "LoyaltyMembershipsView is working"
        font.pixelSize: 20
    }
}
