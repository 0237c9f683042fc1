import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A compact radio button and its label; a tap anywhere on the row picks it.
RowLayout {
    id: item

    property bool value: true
    property string label: ""
    property bool checked: false
    signal picked(bool value)

    spacing: 4
    RadioButton {
        checked: item.checked
        padding: 0
        onClicked: item.picked(item.value)
    }
    Label {
        text: item.label
        Layout.fillWidth: true
        MouseArea { anchors.fill: parent; onClicked: item.picked(item.value) }
    }
}
