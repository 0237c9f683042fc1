import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// The picker's short form for a new customer. The customer form controller checks
// and writes it; the picker attaches the customer written.
Flickable {
    id: view
    property CreateCustomerController form: null
    property CustomerSelectionController selection: null
    signal cancelled()

    clip: true
    contentHeight: fields.implicitHeight
    boundsBehavior: Flickable.StopAtBounds

    // Its room kept: a message that comes or goes moves no field under it.
    component ErrorLine: FieldMessage {
        color: "#B3261E"
    }

    ColumnLayout {
        id: fields
        width: view.width
        spacing: 8

        TextField {
            objectName: "customerName"
            Layout.fillWidth: true
            placeholderText: qsTr("name")
            text: view.form?.name ?? ""
            onTextEdited: view.form.name = text
        }
        ErrorLine { text: view.form?.nameError ?? "" }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Button {
                objectName: "dialCodeButton"
                flat: true
                onClicked: view.form.phoneController.pickCountry()
                contentItem: RowLayout {
                    spacing: 6
                    FlagImage {
                        implicitWidth: 30
                        implicitHeight: 24
                        url: view.form?.phoneController.flagUrl ?? ""
                        isoCode: view.form?.phoneController.countryIso ?? ""
                    }
                    Label {
                        readonly property string code: view.form?.phoneController.dialCode ?? ""
                        text: StoreFormat.phone(code !== "" ? code : "+91")
                        font.bold: true
                    }
                    AppIcon { name: "dropdown"; size: 18; color: AppColors.grey600 }
                }
            }
            TextField {
                objectName: "customerMobile"
                Layout.fillWidth: true
                placeholderText: qsTr("mobile_number")
                inputMethodHints: Qt.ImhDialableCharactersOnly
                text: view.form?.phoneController.text ?? ""
                onTextEdited: view.form.phoneController.text = text
            }
        }
        ErrorLine { text: view.form?.phoneController.error ?? "" }

        TextField {
            objectName: "customerEmail"
            Layout.fillWidth: true
            placeholderText: qsTr("email")
            inputMethodHints: Qt.ImhEmailCharactersOnly
            text: view.form?.email ?? ""
            onTextEdited: view.form.email = text
        }
        ErrorLine { text: view.form?.emailError ?? "" }

        TextField {
            Layout.fillWidth: true
            placeholderText: qsTr("tax_id")
            text: view.form?.gstin ?? ""
            onTextEdited: view.form.gstin = text
        }
        TextField {
            Layout.fillWidth: true
            placeholderText: qsTr("address")
            text: view.form?.addressLine1 ?? ""
            onTextEdited: view.form.addressLine1 = text
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Button {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: qsTr("cancel")
                enabled: !(view.form?.isLoading ?? false)
                onClicked: view.cancelled()
            }
            BusyButton {
                objectName: "createCustomerButton"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                label: qsTr("create")
                busy: view.form?.isLoading ?? false
                highlighted: true
                onClicked: view.selection.createCustomer()
            }
        }
    }
}
