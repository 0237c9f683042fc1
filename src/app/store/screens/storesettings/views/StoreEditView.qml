import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// The store's profile form over the settings screen. Fields are checked when
// Update is pressed, nothing is sent while one fails, and whatever was typed (and
// a picked logo) stays in the controller until the settings screen is left.
Page {
    id: page

    required property StoresettingsController controller
    readonly property bool ready: controller ? controller.hasStoreDetails : false
    readonly property bool saving: controller ? controller.isSaving : false
    readonly property string logo: controller ? controller.logo : ""
    readonly property bool logoIsAddress: logo.startsWith("http://") || logo.startsWith("https://")

    background: Rectangle { color: Theme.screenBackground }
    header: CentredTitleBar { title: qsTr("update_store") }

    StoreEditForm {
        id: form
        controller: page.controller
    }
    Connections {
        target: page.controller
        function onSaved() { Router.pop(true) }
    }

    component SectionTitle: Label {
        Layout.topMargin: 12
        font.pixelSize: 16
        font.weight: Font.DemiBold
        color: Theme.secondaryText
    }
    component FormField: TextField {
        Layout.fillWidth: true
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: !page.ready
        visible: !page.ready
    }

    Flickable {
        id: scroll
        visible: page.ready
        anchors.fill: parent
        // As laid out: the messages' kept room counts too.
        contentHeight: Math.max(column.implicitHeight, column.childrenRect.height) + 32
        clip: true

        ColumnLayout {
            id: column
            x: Math.max(16, (parent.width - width) / 2)
            y: 16
            width: Math.min(700, page.width - 32)
            spacing: 4

            Item {
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 120
                implicitHeight: 120
                Rectangle {
                    id: circle
                    anchors.fill: parent
                    radius: 60
                    clip: true
                    color: Qt.rgba(page.Material.primary.r, page.Material.primary.g, page.Material.primary.b, 0.12)
                    AppIcon {
                        anchors.centerIn: parent
                        visible: page.logo.length === 0 || picture.status === Image.Error
                        name: page.logo.length === 0 ? "store" : "close"
                        size: 48
                        color: page.Material.primary
                    }
                    BusyIndicator {
                        anchors.centerIn: parent
                        running: picture.status === Image.Loading
                        visible: running
                    }
                    Image {
                        id: picture
                        objectName: "logoImage"
                        anchors.fill: parent
                        visible: status === Image.Ready
                        source: page.logo.length === 0 ? "" : (page.logoIsAddress ? page.logo : "file:" + page.logo)
                        fillMode: Image.PreserveAspectCrop
                        sourceSize.width: 240
                        sourceSize.height: 240
                        asynchronous: true
                        cache: false
                    }
                }
                RoundButton {
                    objectName: "pickLogoButton"
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    width: 40
                    height: 40
                    highlighted: true
                    contentItem: AppIcon { name: "camera"; size: 20; color: "white" }
                    onClicked: sourceSheet.open()
                }
            }

            SectionTitle { text: qsTr("store_information") }
            Label { text: qsTr("store_name") }
            FormField {
                objectName: "nameField"
                text: page.controller ? page.controller.name : ""
                onTextEdited: page.controller.name = text
            }
            NameLimit {
                objectName: "nameFieldLimit"
                kind: "store"
                text: page.controller ? page.controller.name : ""
                fieldMessage: form.nameError
            }
            FieldMessage { objectName: "nameError"; text: form.nameError }
            Label { text: qsTr("store_location_placeholder") }
            FormField {
                objectName: "addressField"
                text: page.controller ? page.controller.address : ""
                onTextEdited: page.controller.address = text
            }
            FieldMessage { objectName: "addressError"; text: form.addressError }
            Label { text: qsTr("contact_number") }
            FormField {
                objectName: "phoneField"
                inputMethodHints: Qt.ImhDialableCharactersOnly
                text: page.controller ? page.controller.phone : ""
                onTextEdited: page.controller.phone = text
            }
            FieldMessage { objectName: "phoneError"; text: form.phoneError }
            Label { text: qsTr("email_address") }
            FormField {
                objectName: "emailField"
                inputMethodHints: Qt.ImhEmailCharactersOnly
                text: page.controller ? page.controller.email : ""
                onTextEdited: page.controller.email = text
            }
            FieldMessage { objectName: "emailError"; text: form.emailError }
            Label { text: qsTr("website") }
            FormField {
                objectName: "websiteField"
                inputMethodHints: Qt.ImhUrlCharactersOnly
                text: page.controller ? page.controller.website : ""
                onTextEdited: page.controller.website = text
            }
            FieldMessage { objectName: "websiteError"; text: form.websiteError }

            SectionTitle { text: qsTr("bank_information") }
            Label { text: qsTr("merchant_name") }
            FormField {
                objectName: "merchantNameField"
                text: page.controller ? page.controller.merchantName : ""
                onTextEdited: page.controller.merchantName = text
            }
            Label { text: qsTr("upi_id") }
            FormField {
                objectName: "upiIdField"
                text: page.controller ? page.controller.upiId : ""
                onTextEdited: page.controller.upiId = text
            }
            FieldMessage { objectName: "upiIdError"; text: form.upiIdError }

            SectionTitle { text: qsTr("tax_information") }
            Label { text: qsTr("tax_id") }
            FormField {
                objectName: "taxIdField"
                text: page.controller ? page.controller.taxId : ""
                onTextEdited: page.controller.taxId = text
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 16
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
                    label: qsTr("update")
                    busy: page.saving
                    onClicked: page.controller.save()
                }
            }
            Label {
                Layout.fillWidth: true
                Layout.topMargin: 8
                text: qsTr("review_info_footer")
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: Theme.secondaryText
                font.pixelSize: 12
            }
        }
    }

    PictureSourceSheet {
        id: sourceSheet
        picker: page.controller?.imagePicker ?? null
    }
}
