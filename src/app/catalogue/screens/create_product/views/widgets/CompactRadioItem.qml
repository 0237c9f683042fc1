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
    // Aligned to the start explicitly: left implicit, an English label kept to the
    // left of a right-to-left row, far from its button.
    Label {
        text: item.label
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignLeft
        MouseArea { anchors.fill: parent; onClicked: item.picked(item.value) }
    }
}
