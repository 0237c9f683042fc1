import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// One entry of the products screen's add menu.
ItemDelegate {
    id: entry
    property string iconName: ""
    property string title: ""
    property string subtitle: ""
    signal chosen()

    onClicked: entry.chosen()
    contentItem: RowLayout {
        spacing: 12
        AppIcon { name: entry.iconName; color: entry.Material.accent }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label { Layout.fillWidth: true; text: entry.title; font.weight: Font.DemiBold }
            Label { Layout.fillWidth: true; text: entry.subtitle; opacity: 0.7; font.pixelSize: 12; wrapMode: Text.WordWrap }
        }
        AppIcon { name: "chevron"; size: 18; color: Theme.text }
    }
}
