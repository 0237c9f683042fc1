import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// One payment method: its picture (or a generic card icon) and its label.
// Selected while the order has a line of the method.
Rectangle {
    id: tile

    property string label
    property string picture
    property bool selected: false
    signal tapped()

    width: 100
    height: column.implicitHeight + 16
    radius: 12
    opacity: enabled ? 1 : 0.4
    color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, selected ? 0.22 : 0.06)
    border.color: selected ? Theme.primary : "transparent"
    border.width: selected ? 2 : 0

    ColumnLayout {
        id: column
        anchors.centerIn: parent
        width: parent.width - 12
        spacing: 4
        Item {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 64
            implicitHeight: 64
            Image {
                id: picture
                anchors.fill: parent
                visible: tile.picture !== "" && status !== Image.Error
                source: tile.picture
                sourceSize.height: 128
                fillMode: Image.PreserveAspectFit
            }
            AppIcon {
                objectName: "genericPicture"
                anchors.centerIn: parent
                // A method without a picture, or one this build cannot decode.
                visible: tile.picture === "" || picture.status === Image.Error
                name: "card"
                size: 32
                color: tile.Material.foreground
            }
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: tile.label
            elide: Text.ElideRight
            maximumLineCount: 1
            font.bold: tile.selected
        }
    }

    MouseArea {
        anchors.fill: parent
        enabled: tile.enabled
        onClicked: tile.tapped()
    }
}
