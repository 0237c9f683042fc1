import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// Creates a tax, or updates the one the list handed over. The fields are
// checked only on save; a refusal keeps what was typed. Messages keep their room
// (FieldMessage): a click aimed at a field lands there as they come and go.
Page {
    id: page

    required property CreateTaxSettingsController controller
    readonly property bool editing: controller ? controller.isEditing : false
    readonly property bool saving: controller ? controller.isSaving : false

    background: Rectangle { color: Theme.screenBackground }
    header: CentredTitleBar { title: page.editing ? "Update Tax" : "Create Tax"; popResult: false }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 8

        Label { text: "Tax Name"; font.weight: Font.DemiBold }
        TextField {
            objectName: "nameField"
            Layout.fillWidth: true
            text: page.controller ? page.controller.name : ""
            onTextEdited: page.controller.name = text
        }
        NameLimit {
            objectName: "nameFieldLimit"
            kind: "tax"
            text: page.controller ? page.controller.name : ""
            fieldMessage: page.controller ? page.controller.nameError : ""
        }
        FieldMessage {
            objectName: "nameError"
            text: page.controller ? page.controller.nameError : ""
        }

        Label { text: "Tax Rate (%)"; font.weight: Font.DemiBold; Layout.topMargin: 8 }
        TextField {
            objectName: "rateField"
            Layout.fillWidth: true
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            text: page.controller ? page.controller.rateText : ""
            onTextEdited: page.controller.rateText = text
        }
        FieldMessage {
            objectName: "rateError"
            text: page.controller ? page.controller.rateError : ""
        }

        Item { Layout.fillHeight: true }

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Button {
                objectName: "cancelButton"
                Layout.fillWidth: true
                implicitHeight: 56
                text: qsTr("cancel")
                flat: true
                onClicked: Router.pop()
            }
            BusyButton {
                objectName: "saveButton"
                Layout.fillWidth: true
                highlighted: true
                label: page.editing ? qsTr("update") : qsTr("create")
                busy: page.saving
                onClicked: page.controller.save()
            }
        }
    }
}
