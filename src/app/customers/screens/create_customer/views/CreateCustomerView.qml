import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// Creates a customer, or changes the one the list handed over; a customer with a
// loyalty membership shows it on a second tab. Fields are checked only on save,
// and a refused save keeps what was typed.
Page {
    id: page

    required property CreateCustomerController controller
    readonly property bool editing: controller ? controller.isEditing : false
    readonly property bool saving: controller ? controller.isLoading : false
    readonly property bool hasMembership: controller ? controller.hasMembership : false
    readonly property var membership: controller ? controller.membership : ({})
    readonly property Session permissions: controller ? controller.session : null
    readonly property var flags: permissions !== null && permissions.flags ? permissions.flags : ({})
    readonly property bool canSave: !saving && saveRefusal.length === 0
    // Why an existing customer's changes cannot be saved: the right the role lacks.
    readonly property string saveRefusal: editing ? Refusals.of(permissions, "customer.edit") : ""

    // Keeps its line empty or not: an error that comes or goes moves no field.
    component FieldError: FieldMessage {
        color: "#d32f2f"
    }

    component FormField: TextField {
        Layout.fillWidth: true
        Layout.preferredWidth: 1
    }

    component MultiLineField: TextArea {
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        wrapMode: TextEdit.Wrap
        Layout.minimumHeight: 64
        Layout.maximumHeight: 96
    }

    component DetailRow: RowLayout {
        id: detail
        property string icon
        property string label
        property string value
        spacing: 12
        AppIcon { name: detail.icon; size: 20; color: detail.Material.primary }
        Label { text: qsTr(detail.label); Layout.fillWidth: true; opacity: 0.8 }
        Label { objectName: "value_" + detail.label; text: detail.value; font.weight: Font.DemiBold }
    }

    header: ColumnLayout {
        spacing: 0
        AppBar {
            Layout.fillWidth: true
            ToolButton {
                objectName: "backButton"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                contentItem: AppIcon { name: "back"; color: page.Material.foreground }
                onClicked: page.controller.close(true)
            }
            Label {
                objectName: "title"
                anchors.centerIn: parent
                text: page.editing ? qsTr("update_customer") : qsTr("create_customer")
                font.bold: true
                font.pixelSize: 18
            }
        }
        TabBar {
            id: tabs
            objectName: "tabs"
            Layout.fillWidth: true
            visible: page.hasMembership
            TabButton { text: qsTr("details") }
            TabButton { objectName: "loyaltyTab"; text: qsTr("loyalty") }
        }
    }

    StackLayout {
        anchors.fill: parent
        anchors.bottomMargin: buttons.height + 16 + (saveRefusalNote.visible ? saveRefusalNote.height + 8 : 0)
        currentIndex: page.hasMembership ? tabs.currentIndex : 0

        ScrollView {
            id: detailsScroll
            contentWidth: availableWidth

            ColumnLayout {
                width: Math.min(detailsScroll.availableWidth, 700)
                x: (detailsScroll.availableWidth - width) / 2
                spacing: 8

                Item { implicitHeight: 8 }
                FormField {
                    objectName: "nameField"
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    placeholderText: qsTr("full_name")
                    text: page.controller?.name ?? ""
                    onTextEdited: page.controller.name = text
                }
                NameLimit {
                    objectName: "nameFieldLimit"
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    kind: "customer"
                    text: page.controller?.name ?? ""
                    fieldMessage: page.controller?.nameError ?? ""
                }
                FieldError {
                    objectName: "nameError"
                    Layout.leftMargin: 16
                    text: page.controller?.nameError ?? ""
                }

                RowLayout {
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    spacing: 8
                    Button {
                        objectName: "dialCodeButton"
                        highlighted: true
                        onClicked: page.controller.phoneController.pickCountry()
                        contentItem: RowLayout {
                            spacing: 6
                            FlagImage {
                                implicitWidth: 30
                                implicitHeight: 24
                                url: page.controller?.phoneController.flagUrl ?? ""
                                isoCode: page.controller?.phoneController.countryIso ?? ""
                                fallbackColor: "white"
                            }
                            Label {
                                objectName: "dialCode"
                                readonly property string code: page.controller?.phoneController.dialCode ?? ""
                                text: StoreFormat.phone(code !== "" ? code : "+91")
                                font.bold: true
                                font.pixelSize: 16
                                color: "white"
                            }
                            AppIcon { name: "dropdown"; size: 18; color: "white" }
                        }
                    }
                    FormField {
                        objectName: "phoneField"
                        placeholderText: qsTr("mobile_number")
                        inputMethodHints: Qt.ImhDialableCharactersOnly
                        text: page.controller?.phoneController.text ?? ""
                        onTextEdited: page.controller.phoneController.text = text
                    }
                }
                FieldError {
                    objectName: "phoneError"
                    Layout.leftMargin: 16
                    text: page.controller?.phoneController.error ?? ""
                }

                FormField {
                    objectName: "emailField"
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    placeholderText: qsTr("email")
                    inputMethodHints: Qt.ImhEmailCharactersOnly
                    text: page.controller?.email ?? ""
                    onTextEdited: page.controller.email = text
                }
                FieldError {
                    objectName: "emailError"
                    Layout.leftMargin: 16
                    text: page.controller?.emailError ?? ""
                }

                FormField {
                    objectName: "gstinField"
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    placeholderText: qsTr("tax_id")
                    text: page.controller?.gstin ?? ""
                    onTextEdited: page.controller.gstin = text
                }
                MultiLineField {
                    objectName: "addressLine1Field"
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    placeholderText: qsTr("address_line_1")
                    text: page.controller?.addressLine1 ?? ""
                    onTextChanged: if (page.controller && activeFocus) page.controller.addressLine1 = text
                }
                MultiLineField {
                    objectName: "addressLine2Field"
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    placeholderText: qsTr("address_line_2")
                    text: page.controller?.addressLine2 ?? ""
                    onTextChanged: if (page.controller && activeFocus) page.controller.addressLine2 = text
                }
                RowLayout {
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    spacing: 12
                    FormField {
                        objectName: "cityField"
                        placeholderText: qsTr("city")
                        text: page.controller?.city ?? ""
                        onTextEdited: page.controller.city = text
                    }
                    FormField {
                        objectName: "postalCodeField"
                        placeholderText: qsTr("postal_code")
                        inputMethodHints: Qt.ImhDigitsOnly
                        text: page.controller?.postalCode ?? ""
                        onTextEdited: page.controller.postalCode = text
                    }
                }
                RowLayout {
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    spacing: 12
                    FormField {
                        objectName: "regionField"
                        placeholderText: qsTr("region")
                        text: page.controller?.region ?? ""
                        onTextEdited: page.controller.region = text
                    }
                    FormField {
                        objectName: "countryField"
                        placeholderText: qsTr("country")
                        text: page.controller?.country ?? ""
                        onTextEdited: page.controller.country = text
                    }
                }
                MultiLineField {
                    objectName: "notesField"
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    placeholderText: qsTr("notes")
                    text: page.controller?.notes ?? ""
                    onTextChanged: if (page.controller && activeFocus) page.controller.notes = text
                }
                Button {
                    objectName: "billsHistoryButton"
                    // A customer being created has no bills to list yet.
                    visible: page.editing
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    flat: true
                    text: qsTr("bills_history")
                    background: Rectangle {
                        radius: 8
                        color: "transparent"
                        border.color: page.Material.primary
                    }
                    onClicked: page.controller.openBillsHistory()
                }
                Item { implicitHeight: 8 }
            }
        }

        ScrollView {
            id: loyaltyScroll
            contentWidth: availableWidth

            ColumnLayout {
                width: Math.min(loyaltyScroll.availableWidth, 700) - 32
                x: (loyaltyScroll.availableWidth - width) / 2
                spacing: 16

                Item { implicitHeight: 4 }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: pointsColumn.implicitHeight + 40
                    radius: 16
                    color: AppColors.withAlpha(page.Material.primary, 0.12)
                    ColumnLayout {
                        id: pointsColumn
                        anchors.centerIn: parent
                        spacing: 6
                        Rectangle {
                            Layout.alignment: Qt.AlignHCenter
                            width: 48
                            height: 48
                            radius: 24
                            color: page.Material.primary
                            AppIcon { anchors.centerIn: parent; name: "star"; color: "white" }
                        }
                        Label {
                            objectName: "pointsBalance"
                            Layout.alignment: Qt.AlignHCenter
                            text: page.membership.points ?? "0"
                            font.pixelSize: 36
                            font.bold: true
                        }
                        Label {
                            Layout.alignment: Qt.AlignHCenter
                            text: qsTr("available_points")
                            opacity: 0.8
                        }
                    }
                }
                // Points shown with no way to earn more: say so, or the balance reads as a fault.
                Label {
                    objectName: "membershipEarnNotice"
                    Layout.fillWidth: true
                    visible: !(page.controller?.storeEarnsPoints ?? true)
                    text: qsTr("store_has_no_earn_rule")
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignHCenter
                    opacity: 0.75
                }

                Frame {
                    Layout.fillWidth: true
                    padding: 16
                    background: Rectangle {
                        radius: 12
                        color: "transparent"
                        border.color: page.Material.theme === Material.Dark ? "#3a3a3a" : AppColors.grey300
                    }
                    ColumnLayout {
                        anchors.fill: parent
                        spacing: 10
                        Label { text: qsTr("membership_details"); font.bold: true; font.pixelSize: 16 }
                        DetailRow { icon: "card"; label: "member_code"; value: page.membership.memberCode ?? "-" }
                        Rectangle { Layout.fillWidth: true; height: 1; color: AppColors.grey300 }
                        DetailRow { icon: "star"; label: "lifetime_points"; value: page.membership.lifetimePoints ?? "0" }
                        Rectangle { Layout.fillWidth: true; height: 1; color: AppColors.grey300 }
                        DetailRow { icon: "calendar"; label: "join_date"; value: page.membership.joinDate ?? "-" }
                        Rectangle { Layout.fillWidth: true; height: 1; color: AppColors.grey300 }
                        DetailRow { icon: "clock"; label: "last_activity"; value: page.membership.lastActivity ?? "-" }
                    }
                }

                Button {
                    objectName: "loyaltyHistoryButton"
                    Layout.fillWidth: true
                    flat: true
                    text: qsTr("loyalty_history")
                    background: Rectangle {
                        radius: 8
                        color: "transparent"
                        border.color: page.Material.primary
                    }
                    onClicked: page.controller.openLoyaltyHistory()
                }
            }
        }
    }

    MissingRightsNote {
        id: saveRefusalNote
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: buttons.top
        anchors.margins: 16
        anchors.bottomMargin: 8
        refusals: [page.saveRefusal]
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
            Layout.preferredWidth: 1
            text: qsTr("cancel")
            Material.background: page.Material.theme === Material.Dark ? "#3a3a3a" : AppColors.grey300
            onClicked: page.controller.close(false)
        }
        Button {
            objectName: "saveButton"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            highlighted: true
            enabled: page.canSave
            text: page.saving ? "" : (page.editing ? qsTr("update") : qsTr("add"))
            onClicked: page.controller.submit()
            BusyIndicator {
                anchors.centerIn: parent
                width: 20
                height: 20
                running: page.saving
                visible: page.saving
            }
        }
    }
}
