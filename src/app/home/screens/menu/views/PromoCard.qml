import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// A promotion: the product's logo, a line about it and an info button.
ItemDelegate {
    id: card
    property color tint: "#00B799"
    property string logoUrl: ""
    property int logoSize: 50
    property string aboutTitle: ""
    property string aboutText: ""
    signal opened()
    readonly property bool hasLogo: /^https?:\/\/[^\/\s]+/i.test(logoUrl.trim())

    onClicked: opened()
    background: Rectangle { radius: 12; color: Qt.rgba(card.tint.r, card.tint.g, card.tint.b, 0.12) }

    contentItem: RowLayout {
        spacing: 12
        Item {
            implicitWidth: card.hasLogo ? card.logoSize : 60
            implicitHeight: card.hasLogo ? card.logoSize : 60
            Rectangle {
                anchors.fill: parent
                color: "#E0E0E0"
                visible: !card.hasLogo || logo.status === Image.Loading
            }
            AppIcon {
                anchors.centerIn: parent
                visible: card.hasLogo && logo.status === Image.Error
                name: "image"
                color: card.Material.color(Material.Red)
            }
            ShownSizeImage {
                id: logo
                anchors.fill: parent
                address: card.hasLogo ? card.logoUrl.trim() : ""
                fillMode: Image.PreserveAspectFit
            }
        }
        Label {
            Layout.fillWidth: true
            text: card.text
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
        }
        ToolButton {
            contentItem: AppIcon { name: "info"; color: card.tint; size: 20 }
            onClicked: about.open()
        }
    }

    Dialog {
        id: about
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: card.aboutTitle
        width: Math.min(420, parent ? parent.width - 32 : 420)
        Label {
            width: parent.width
            text: card.aboutText
            wrapMode: Text.Wrap
        }
        footer: DialogButtonBox {
            Button {
                text: qsTr("close")
                flat: true
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
        }
    }
}
