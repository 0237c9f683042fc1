import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// A labelled field of the store form with its check's message under it. A read-only
// field opens its sheet on a tap.
ColumnLayout {
    id: field
    property string label: ""
    property alias placeholder: input.placeholderText
    property alias text: input.text
    property alias input: input
    property string error: ""
    property bool picker: false
    property Component leading: null
    signal edited(string text)
    signal picked()

    spacing: 4
    Label { text: field.label; color: "white" }
    TextField {
        id: input
        Layout.fillWidth: true
        readOnly: field.picker
        onTextEdited: field.edited(text)
        // Room for the leading item at the start and the chevron at the end; both
        // mirror in Arabic, and a name in Latin letters keeps to the left there.
        readonly property real startRoom: leadingLoader.item ? leadingLoader.width + 16 : padding
        readonly property real endRoom: field.picker ? 34 : padding
        leftPadding: LayoutMirroring.enabled ? endRoom : startRoom
        rightPadding: LayoutMirroring.enabled ? startRoom : endRoom
        Loader {
            id: leadingLoader
            anchors.left: parent.left
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: field.leading
        }
        AppIcon {
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            visible: field.picker
            name: "dropdown"
            size: 18
        }
        TapHandler {
            enabled: field.picker
            onTapped: field.picked()
        }
    }
    // Keeps its room: the fields below stay where they are as messages come and go.
    FieldMessage {
        objectName: "fieldError"
        // Asks no room of its own: a message never widens its field beside another.
        Layout.preferredWidth: 0
        text: field.error
        color: "#ff6b6b"
    }
}
