import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// A flat bar with a back button and the screen's title in the middle.
ToolBar {
    id: bar
    property string title: ""
    // What the screen is left with (the caller reloads on true).
    property var popResult: undefined

    Material.background: Theme.screenBackground
    Material.foreground: Theme.text
    Material.elevation: 0

    RowLayout {
        anchors.fill: parent
        ToolButton {
            objectName: "backButton"
            contentItem: AppIcon { name: "back"; color: Theme.text }
            onClicked: Router.pop(bar.popResult)
        }
        Label {
            objectName: "screenTitle"
            Layout.fillWidth: true
            text: bar.title
            elide: Text.ElideRight
            font.pixelSize: 20
            font.weight: Font.DemiBold
            horizontalAlignment: Text.AlignHCenter
        }
        Item { implicitWidth: 48 }
    }
}
