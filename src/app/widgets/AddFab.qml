import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvek

// The round add button that floats over a list, with its tooltip. Greyed, and taking
// no press, when the member's role lacks the right to add (`refusal`, the right in
// words; the screen's note says it).
RoundButton {
    id: fab
    property string tooltip: ""
    property string iconName: "plus"
    property string refusal: ""
    enabled: refusal.length === 0
    width: 56
    height: 56
    anchors.right: parent.right
    anchors.bottom: parent.bottom
    anchors.margins: 24
    z: 2
    HoverToolTip { text: fab.tooltip }
    contentItem: AppIcon { name: fab.iconName; color: "white" }
    background: Rectangle {
        radius: width / 2
        color: !fab.enabled ? AppColors.grey500
             : fab.down ? Qt.darker(fab.Material.accent, 1.2) : fab.Material.accent
        opacity: fab.enabled ? 1 : 0.5
    }
}
