import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// Cancel and the save button that end every tab of the product editor, with the
// note shown when the product was saved but its portion rows were not.
ColumnLayout {
    id: buttons

    required property CreateProductController controller
    spacing: 8

    // Its room kept: the buttons under it stay where they were aimed at.
    FieldMessage {
        objectName: "saveProblem"
        text: buttons.controller?.saveProblem ?? ""
        color: "#d32f2f"
        font.pixelSize: 14
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 12
        Button {
            objectName: "cancelButton"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            implicitHeight: 56
            text: qsTr("cancel")
            flat: true
            onClicked: Router.pop(false)
        }
        BusyButton {
            objectName: "saveButton"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            highlighted: true
            label: (buttons.controller?.hasProductId ?? false) ? qsTr("update") : qsTr("create")
            busy: buttons.controller?.isSaving ?? false
            onClicked: buttons.controller.save()
        }
    }
}
