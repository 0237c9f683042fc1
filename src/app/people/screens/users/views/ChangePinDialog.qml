import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// A new PIN for the member being edited; the member's sessions end with it.
Dialog {
    id: dialog

    required property CreateUserController controller
    readonly property bool busy: controller ? controller.isChangingPin : false

    title: "Change PIN"
    modal: true
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 32 : 360, 400)
    closePolicy: busy ? Popup.NoAutoClose : Popup.CloseOnEscape

    Connections {
        target: dialog.controller
        function onPinChanged() { dialog.close() }
    }

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 4
        TextField {
            objectName: "newPinField"
            Layout.fillWidth: true
            placeholderText: qsTr("new_pin")
            echoMode: TextInput.Password
            maximumLength: 6
            inputMethodHints: Qt.ImhDigitsOnly
            text: dialog.controller ? dialog.controller.pin : ""
            onTextEdited: dialog.controller.pin = text
        }
        FieldMessage {
            objectName: "pinMessage"
            text: dialog.controller ? dialog.controller.pinError : ""
            color: "#d32f2f"
        }
        TextField {
            objectName: "confirmNewPinField"
            Layout.fillWidth: true
            placeholderText: "Confirm New PIN"
            echoMode: TextInput.Password
            maximumLength: 6
            inputMethodHints: Qt.ImhDigitsOnly
            text: dialog.controller ? dialog.controller.confirmPin : ""
            onTextEdited: dialog.controller.confirmPin = text
        }
        FieldMessage {
            objectName: "confirmPinMessage"
            text: dialog.controller ? dialog.controller.confirmPinError : ""
            color: "#d32f2f"
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "cancelPinButton"
            text: qsTr("cancel")
            flat: true
            enabled: !dialog.busy
            onClicked: dialog.close()
        }
        BusyButton {
            objectName: "confirmPinChangeButton"
            implicitHeight: 40
            highlighted: true
            label: "Change PIN"
            busy: dialog.busy
            onClicked: dialog.controller.changePin()
        }
    }
}
