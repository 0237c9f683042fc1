import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// A forgotten PIN: the registered number, the code sent to it, then the new PIN.
Page {
    id: page
    required property ResetpinController controller
    background: null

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
                    onClicked: page.controller?.goBack()
                }
                StackLayout {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    currentIndex: (page.controller?.step) ?? 0

                    // Step 0: the registered number.
                    ColumnLayout {
                        spacing: 12
                        StepHeading { Layout.fillWidth: true; title: qsTr("reset_your_pin"); subtitle: qsTr("enter_registered_to_receive_otp") }
                        PhoneRow {
                            Layout.fillWidth: true
                            Layout.topMargin: 16
                            entry: page.controller?.phone ?? null
                        }
                        Item { Layout.fillHeight: true }
                        BusyButton {
                            objectName: "sendOtpButton"
                            Layout.fillWidth: true
                            highlighted: true
                            label: qsTr("send_otp")
                            busy: (page.controller?.isLoading) ?? false
                            onClicked: page.controller?.requestOtp()
                        }
                    }

                    // Step 1: the code.
                    ColumnLayout {
                        spacing: 12
                        StepHeading { Layout.fillWidth: true; title: qsTr("otp_verification") }
                        Label {
                            objectName: "sentToLine"
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            color: "white"
                            textFormat: Text.StyledText
                            linkColor: AppColors.brand
                            text: qsTr("sent_6_digit_otp") + "<b>" + ((page.controller?.fullPhone) ?? "") + " "
                                  + qsTr("via_whatsapp") + " </b><a href=\"edit\">" + qsTr("edit") + "</a>"
                            onLinkActivated: page.controller?.editPhoneNumber()
                        }
                        OtpBoxes {
                            Layout.alignment: Qt.AlignHCenter
                            Layout.topMargin: 16
                            code: (page.controller?.otp) ?? ""
                            onEdited: code => page.controller.otp = code
                            onCompleted: page.controller?.checkOtp()
                        }
                        ResendRow {
                            Layout.alignment: Qt.AlignHCenter
                            countdown: page.controller?.countdown ?? null
                            onResend: page.controller?.resendOTP()
                        }
                        Item { Layout.fillHeight: true }
                        BusyButton {
                            objectName: "verifyButton"
                            Layout.fillWidth: true
                            highlighted: true
                            label: qsTr("verify")
                            busy: (page.controller?.isLoading) ?? false
                            onClicked: page.controller?.checkOtp()
                        }
                    }

                    // Step 2: the new PIN, twice.
                    ColumnLayout {
                        spacing: 12
                        StepHeading { Layout.fillWidth: true; title: qsTr("set_new_pin"); subtitle: qsTr("enter_secure_6_digit") }
                        PinField {
                            objectName: "newPinField"
                            placeholderText: qsTr("new_pin")
                            text: (page.controller?.newPin) ?? ""
                            onTextEdited: page.controller.newPin = text
                        }
                        PinField {
                            objectName: "confirmPinField"
                            placeholderText: qsTr("confirm_pin")
                            text: (page.controller?.confirmPin) ?? ""
                            onTextEdited: page.controller.confirmPin = text
                        }
                        Item { Layout.fillHeight: true }
                        BusyButton {
                            objectName: "setPinButton"
                            Layout.fillWidth: true
                            highlighted: true
                            label: qsTr("set_pin")
                            busy: (page.controller?.isLoading) ?? false
                            onClicked: page.controller?.submitPin()
                        }
                    }
                }
            }
        }
    }

    component PinField: TextField {
        Layout.fillWidth: true
        echoMode: TextInput.Password
        inputMethodHints: Qt.ImhDigitsOnly
        maximumLength: 6
        validator: RegularExpressionValidator { regularExpression: /[0-9]{0,6}/ }
    }
}
