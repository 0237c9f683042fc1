import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// One labelled text field of a catalogue editor with the message under it.
ColumnLayout {
    id: field
    property string label: ""
    property string hint: ""
    property string error: ""
    // Set for a name: the field then shows its name rule under it (NameLimit).
    property string nameKind: ""
    property alias text: input.text
    signal edited(string text)

    Layout.fillWidth: true
    spacing: 2
    Label { text: field.label; font.weight: Font.DemiBold }
    TextField {
        id: input
        objectName: field.objectName + "Input"
        Layout.fillWidth: true
        placeholderText: field.hint
        onTextEdited: field.edited(text)
    }
    NameLimit {
        objectName: field.objectName + "Limit"
        visible: field.nameKind !== ""
        kind: field.nameKind
        text: input.text
        fieldMessage: field.error
    }
    FieldMessage {
        objectName: field.objectName + "Message"
        text: field.error
    }
    Item { height: 8 }
}
