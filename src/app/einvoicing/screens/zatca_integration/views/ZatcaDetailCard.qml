import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// One of the store's details: an icon, its label and its value, "Not provided"
// in the disabled colour when there is none.
Pane {
    id: card

    property string icon: ""
    property string label: ""
    property string value: ""
    // Long texts (an address) keep the icon at the top.
    property bool iconOnTop: false

    Layout.fillWidth: true
    padding: 14
    Material.elevation: 1
    background: Rectangle { radius: 12; color: card.Material.dialogColor; border.color: Theme.border }

    RowLayout {
        anchors.fill: parent
        spacing: 14
        AppIcon {
            Layout.alignment: card.iconOnTop ? Qt.AlignTop : Qt.AlignVCenter
            name: card.icon
            size: 22
            color: Theme.primary
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label { text: card.label; font.pixelSize: 12; color: Theme.secondaryText }
            Label {
                objectName: card.objectName + "Value"
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: card.value === "" ? qsTr("not_provided") : card.value
                color: card.value === "" ? Theme.hint : Theme.text
            }
        }
    }
}
