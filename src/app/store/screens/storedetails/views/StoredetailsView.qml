import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// The store's name, the owner's PIN, address, country, state and type.
Page {
    id: page
    required property StoredetailsController controller
    background: null

    // Finish stands where the code page's "Verify & Continue" stood: the second press
    // of a double press there lands here once the code is checked, and must not
    // submit the form the owner has not seen yet.
    property double shownAt: 0
    Component.onCompleted: shownAt = Date.now()
    function pressedOnPurpose() {
        return Date.now() - shownAt >= Qt.styleHints.mouseDoubleClickInterval
    }

    AppBackground {
        anchors.fill: parent
        ScreenLayout {
            anchors.fill: parent
            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 24
                spacing: 12

                ToolButton {
                    objectName: "backButton"
                    contentItem: AppIcon { name: "back"; color: "white" }
                    onClicked: page.controller?.back()
                }
                ScrollView {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    contentWidth: availableWidth
                    ColumnLayout {
                        width: parent.width
                        spacing: 10
                        Label { text: qsTr("complete_store_setup"); color: "#c0ffffff" }
                        Label {
                            Layout.fillWidth: true
                            text: qsTr("enter_store_details_desc")
                            color: "white"
                            font.pixelSize: 22
                            font.bold: true
                            wrapMode: Text.Wrap
                        }
                        FormField {
                            objectName: "storeNameField"
                            Layout.fillWidth: true
                            label: qsTr("store_name")
                            text: (page.controller?.storeName) ?? ""
                            error: page.controller?.errors?.storeName ?? ""
                            onEdited: text => page.controller.storeName = text
                        }
                        NameLimit {
                            objectName: "storeNameFieldLimit"
                            kind: "store"
                            text: page.controller?.storeName ?? ""
                            fieldMessage: page.controller?.errors?.storeName ?? ""
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 12
                            FormField {
                                objectName: "pinField"
                                Layout.fillWidth: true
                                label: qsTr("login_pin_6_digit")
                                placeholder: qsTr("enter_6_digit_pin")
                                input.maximumLength: 6
                                input.echoMode: TextInput.Password
                                input.inputMethodHints: Qt.ImhDigitsOnly
                                input.validator: RegularExpressionValidator { regularExpression: /[0-9]{0,6}/ }
                                text: (page.controller?.pin) ?? ""
                                error: page.controller?.errors?.pin ?? ""
                                onEdited: text => page.controller.pin = text
                            }
                            FormField {
                                objectName: "confirmPinField"
                                Layout.fillWidth: true
                                label: qsTr("confirm_pin")
                                placeholder: qsTr("re_enter_pin")
                                input.maximumLength: 6
                                input.echoMode: TextInput.Password
                                input.inputMethodHints: Qt.ImhDigitsOnly
                                input.validator: RegularExpressionValidator { regularExpression: /[0-9]{0,6}/ }
                                text: (page.controller?.confirmPin) ?? ""
                                error: page.controller?.errors?.confirmPin ?? ""
                                onEdited: text => page.controller.confirmPin = text
                            }
                        }
                        FormField {
                            objectName: "addressField"
                            Layout.fillWidth: true
                            label: qsTr("address")
                            text: (page.controller?.address) ?? ""
                            error: page.controller?.errors?.address ?? ""
                            onEdited: text => page.controller.address = text
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 12
                            FormField {
                                objectName: "countryField"
                                Layout.fillWidth: true
                                label: qsTr("country")
                                picker: true
                                text: (page.controller?.selectedCountry) ?? ""
                                error: page.controller?.errors?.country ?? ""
                                leading: page.controller?.selectedCountry === "" ? null : flagComponent
                                onPicked: countrySheet.open()
                            }
                            FormField {
                                objectName: "stateField"
                                Layout.fillWidth: true
                                label: qsTr("state")
                                picker: true
                                text: (page.controller?.selectedState) ?? ""
                                error: page.controller?.errors?.state ?? ""
                                onPicked: stateSheet.open()
                            }
                        }
                        FormField {
                            objectName: "storeTypeField"
                            Layout.fillWidth: true
                            label: qsTr("store_type")
                            picker: true
                            text: (page.controller?.selectedStoreType) ?? ""
                            error: page.controller?.errors?.storeType ?? ""
                            onPicked: storeTypeSheet.open()
                        }
                    }
                }
                BusyButton {
                    objectName: "finishButton"
                    Layout.fillWidth: true
                    highlighted: true
                    label: qsTr("finish_setup")
                    busy: (page.controller?.isLoading) ?? false
                    onClicked: {
                        if (page.pressedOnPurpose())
                            page.controller?.finishSetup()
                    }
                }
                PoweredByFooter { Layout.alignment: Qt.AlignHCenter }
            }
        }
    }

    Component {
        id: flagComponent
        FlagImage { implicitWidth: 24; implicitHeight: 18; url: page.controller?.selectedCountryFlag ?? "" }
    }
    SelectionSheet {
        id: countrySheet
        showFlags: true
        entries: (page.controller?.countries) ?? []
        onChosen: entry => page.controller?.setCountry(entry.name ?? "", entry.iso_code ?? "")
    }
    SelectionSheet {
        id: stateSheet
        entries: (page.controller?.states) ?? []
        onChosen: entry => page.controller?.selectState(entry.name ?? "")
    }
    SelectionSheet {
        id: storeTypeSheet
        title: qsTr("select_store_type")
        entries: (page.controller?.storeTypes) ?? []
        onChosen: entry => page.controller?.selectStoreType(entry)
    }
}
