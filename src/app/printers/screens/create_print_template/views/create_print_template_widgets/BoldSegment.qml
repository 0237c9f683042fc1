import QtQuick
import QtQuick.Controls
import Orvek

// "Bold:" and a switch.
Row {
    id: segment
    property bool bold: false
    signal boldToggled(bool bold)

    spacing: 4
    Label {
        anchors.verticalCenter: parent.verticalCenter
        text: qsTr("template_bold_colon")
    }
    Switch {
        objectName: "boldSwitch"
        checked: segment.bold
        onToggled: segment.boldToggled(checked)
    }
}
