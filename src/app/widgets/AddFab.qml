import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvek

// The round add button that floats over a list, with its tooltip.
RoundButton {
    id: fab
    property string tooltip: ""
    width: 56
    height: 56
    anchors.right: parent.right
    anchors.bottom: parent.bottom
    anchors.margins: 24
    z: 2
    HoverToolTip { text: fab.tooltip }
    contentItem: AppIcon { name: "plus"; color: "white" }
    background: Rectangle {
        radius: width / 2
        color: fab.down ? Qt.darker(fab.Material.accent, 1.2) : fab.Material.accent
    }
}
