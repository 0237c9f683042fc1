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
        visible: text.length > 0
        text: field.error
        color: "#d32f2f"
        font.pixelSize: 12
    }
}
