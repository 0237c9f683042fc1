import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// A tab of the printer devices screen: the connection's icon above its name.
TabButton {
    id: tab
    property string iconName

    contentItem: ColumnLayout {
        spacing: 2
        AppIcon {
            Layout.alignment: Qt.AlignHCenter
            name: tab.iconName
            size: 20
            color: tab.checked ? Theme.primary : Theme.secondaryText
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: tab.text
            color: tab.checked ? Theme.primary : Theme.secondaryText
            font.pixelSize: 12
        }
    }
}
