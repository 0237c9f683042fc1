import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// A label on the left and its value on the right.
RowLayout {
    property string label
    property string value
    property color valueColor: Theme.text
    property int labelSize: 14
    property int valueSize: 14
    property bool valueBold: false

    spacing: 8
    Label {
        text: parent.label
        font.pixelSize: parent.labelSize
        color: Theme.secondaryText
        elide: Text.ElideRight
        Layout.fillWidth: true
    }
    Label {
        text: parent.value
        color: parent.valueColor
        font.pixelSize: parent.valueSize
        font.bold: parent.valueBold
        horizontalAlignment: Text.AlignRight
    }
}
