import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// A labelled single-line field of the product form with its message under it;
// the message's room is kept, so fields never move as messages come and go.
ColumnLayout {
    id: field

    property string label: ""
    property bool mandatory: false
    property string text: ""
    property string error: ""
    // A note under the field while it has no error.
    property string hint: ""
    property int inputMethodHints: Qt.ImhNone
    property bool readOnly: false
    property string placeholder: ""
    signal edited(string text)
    signal tapped()

    spacing: 2

    Label {
        text: field.label + (field.mandatory ? " *" : "")
        font.weight: Font.DemiBold
    }
    TextField {
        objectName: field.objectName + "Input"
        Layout.fillWidth: true
        placeholderText: field.placeholder
        text: field.text
        readOnly: field.readOnly
        inputMethodHints: field.inputMethodHints
        onTextEdited: field.edited(text)
        MouseArea {
            anchors.fill: parent
            enabled: field.readOnly
            onClicked: field.tapped()
        }
    }
    FieldMessage {
        objectName: field.objectName + "Message"
        text: field.error || field.hint
        color: field.error ? "#d32f2f" : "#b26a00"
    }
}
