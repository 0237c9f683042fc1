import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// A flag as two halves, "Yes" and "No"; the half that matches the value is
// highlighted (No for an unset value). A tap asks for that value.
RowLayout {
    id: row

    property string text: ""
    property var value: null
    property bool editable: true
    signal requested(bool value)

    readonly property bool isYes: value === true
    spacing: 8

    Label {
        Layout.fillWidth: true
        text: row.text
        wrapMode: Text.Wrap
    }
    Row {
        spacing: 0
        Button {
            objectName: "yesButton"
            text: qsTr("yes")
            flat: !row.isYes
            highlighted: row.isYes
            enabled: row.editable
            onClicked: row.requested(true)
        }
        Button {
            objectName: "noButton"
            text: qsTr("no")
            flat: row.isYes
            highlighted: !row.isYes
            enabled: row.editable
            onClicked: row.requested(false)
        }
    }
}
