import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// A labelled single-line field of the product form with its message under it.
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
    Label {
        objectName: field.objectName + "Message"
        Layout.fillWidth: true
        visible: text.length > 0
        text: field.error || field.hint
        color: field.error ? "#d32f2f" : "#b26a00"
        font.pixelSize: 12
        wrapMode: Text.WordWrap
    }
}
