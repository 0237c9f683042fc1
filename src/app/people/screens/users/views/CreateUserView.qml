import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// Creates a member, or updates the one the list handed over. The fields are
// checked only on save; a refusal keeps what was typed.
Page {
    id: page

    required property CreateUserController controller
    readonly property bool editing: controller ? controller.isEditing : false
    readonly property bool saving: controller ? controller.isSaving : false
    readonly property string roleBlock: controller ? controller.roleBlock : ""
    readonly property string deactivateBlock: controller ? controller.deactivateBlock : ""

    // Its room kept: a message that comes or goes moves no field under it.
    component FieldError: FieldMessage {
        color: "#d32f2f"
    }
    // Why a control is disabled for this member.
    component BlockNote: Label {
        visible: text.length > 0
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        font.pixelSize: 12
        font.italic: true
        opacity: 0.7
    }

    background: Rectangle { color: Theme.screenBackground }
    header: CentredTitleBar { title: page.editing ? "Update User" : "Create User"; popResult: true }

    ScrollView {
        id: scroll
        anchors.fill: parent
        anchors.bottomMargin: buttons.height + 24
        contentWidth: availableWidth

        ColumnLayout {
            width: scroll.availableWidth
            spacing: 6

            Label { text: "Business Details"; font.pixelSize: 16; font.weight: Font.DemiBold; Layout.margins: 16; Layout.bottomMargin: 0 }
            GridLayout {
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.fillWidth: true
                columns: 2
                Label { text: qsTr("store_name"); opacity: 0.7 }
                Label { objectName: "storeName"; Layout.fillWidth: true; text: page.controller ? page.controller.storeName : "" }
                Label { text: "Store Phone"; opacity: 0.7 }
                Label { objectName: "storePhone"; Layout.fillWidth: true; text: page.controller ? page.controller.storePhone : "" }
            }

            Label { text: "User Details"; font.pixelSize: 16; font.weight: Font.DemiBold; Layout.margins: 16; Layout.bottomMargin: 0 }
            ColumnLayout {
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.fillWidth: true
                spacing: 4

                TextField {
                    objectName: "nameField"
                    Layout.fillWidth: true
                    placeholderText: qsTr("name")
                    text: page.controller ? page.controller.displayName : ""
                    onTextEdited: page.controller.displayName = text
                }
                NameLimit {
                    objectName: "nameFieldLimit"
                    kind: "member"
                    text: page.controller ? page.controller.displayName : ""
                    fieldMessage: page.controller ? page.controller.nameError : ""
                }
                FieldError { objectName: "nameError"; text: page.controller ? page.controller.nameError : "" }

                RowLayout {
                    visible: !page.editing
                    Layout.fillWidth: true
                    spacing: 12
                    // Top-aligned: a message under one field must not shift the other.
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.alignment: Qt.AlignTop
                        TextField {
                            objectName: "pinField"
                            Layout.fillWidth: true
                            placeholderText: "PIN"
                            echoMode: TextInput.Password
                            maximumLength: 6
                            inputMethodHints: Qt.ImhDigitsOnly
                            text: page.controller ? page.controller.pin : ""
                            onTextEdited: page.controller.pin = text
                        }
                        FieldError { objectName: "pinError"; text: page.controller ? page.controller.pinError : "" }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.alignment: Qt.AlignTop
                        TextField {
                            objectName: "confirmPinField"
                            Layout.fillWidth: true
                            placeholderText: qsTr("confirm_pin")
                            echoMode: TextInput.Password
                            maximumLength: 6
                            inputMethodHints: Qt.ImhDigitsOnly
                            text: page.controller ? page.controller.confirmPin : ""
                            onTextEdited: page.controller.confirmPin = text
                        }
                        FieldError { objectName: "confirmPinError"; text: page.controller ? page.controller.confirmPinError : "" }
                    }
                }

                TextField {
                    objectName: "roleField"
                    Layout.fillWidth: true
                    readOnly: true
                    enabled: page.roleBlock.length === 0
                    placeholderText: "Role"
                    text: page.controller ? page.controller.selectedRoleName : ""
                    // The icons mirror in Arabic: the text keeps clear of them on either side.
                    rightPadding: LayoutMirroring.enabled ? undefined : 36
                    leftPadding: LayoutMirroring.enabled ? 36 : undefined
                    AppIcon { name: "dropdown"; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; anchors.rightMargin: 8; color: page.Material.foreground; visible: parent.enabled }
                    TapHandler { onTapped: rolePicker.open() }
                }
                FieldError { objectName: "roleError"; text: page.controller ? page.controller.roleError : "" }
                BlockNote { objectName: "roleBlock"; text: page.roleBlock }
            }

            ColumnLayout {
                visible: page.editing
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.fillWidth: true
                Label { text: qsTr("status"); font.pixelSize: 16; font.weight: Font.DemiBold; Layout.topMargin: 8 }
                RowLayout {
                    RadioButton {
                        objectName: "activeRadio"
                        text: qsTr("active")
                        checked: page.controller ? page.controller.isActive : true
                        onToggled: if (checked) page.controller.isActive = true
                    }
                    RadioButton {
                        objectName: "inactiveRadio"
                        text: qsTr("inactive")
                        enabled: page.deactivateBlock.length === 0
                        checked: page.controller ? !page.controller.isActive : false
                        onToggled: if (checked) page.controller.isActive = false
                    }
                }
                BlockNote { objectName: "deactivateBlock"; text: page.deactivateBlock }
                Label {
                    text: "Changing the PIN will log the user out of all devices."
                    color: "#757575"
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                Button {
                    objectName: "changePinButton"
                    text: "Change PIN"
                    flat: true
                    Material.foreground: Material.primary
                    background: Rectangle { radius: 6; color: "transparent"; border.color: page.Material.primary; implicitHeight: 40 }
                    onClicked: pinDialog.open()
                }
                Label {
                    text: "Signing out of all terminals ends the user's sessions; each terminal asks for the PIN again."
                    color: "#757575"
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                }
                Button {
                    objectName: "signOutEverywhereButton"
                    text: "Sign out of all terminals"
                    flat: true
                    enabled: !(page.controller ? page.controller.isSigningOut : false)
                    Material.foreground: Material.primary
                    background: Rectangle { radius: 6; color: "transparent"; border.color: page.Material.primary; implicitHeight: 40 }
                    onClicked: page.controller.signOutEverywhere()
                }
            }
        }
    }

    RowLayout {
        id: buttons
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        spacing: 12
        Button {
            objectName: "cancelButton"
            Layout.fillWidth: true
            implicitHeight: 56
            text: qsTr("cancel")
            flat: true
            onClicked: Router.pop(false)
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

    RolePickerSheet {
        id: rolePicker
        objectName: "rolePicker"
        controller: page.controller
    }

    ChangePinDialog {
        id: pinDialog
        objectName: "changePinDialog"
        controller: page.controller
    }
}
