import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// Changes the phone this device signs in with, once an OTP sent to the new number
// is confirmed. Modal: only its own buttons close it.
Dialog {
    id: dialog
    objectName: "phoneChangeDialog"
    required property LoginController controller
    readonly property bool otpStep: flow.step === PhoneChangeFlow.Otp
    property alias flow: flow

    modal: true
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: parent
    width: Math.min(350, (parent ? parent.width : 350) - 32)
    title: otpStep ? qsTr("verify_otp") : qsTr("enter_new_phone")

    onOpened: flow.open()
    onClosed: flow.stopResendTimer()

    PhoneChangeFlow {
        id: flow
        controller: dialog.controller
        onCloseRequested: dialog.close()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        // Step: phone
        RowLayout {
            visible: !dialog.otpStep
            Layout.fillWidth: true
            Button {
                objectName: "countryButton"
                flat: true
                // The field beside it takes what is left: the dial code is never cut.
                Layout.minimumWidth: implicitWidth
                onClicked: dialog.controller?.pickCountry()
                contentItem: RowLayout {
                    spacing: 6
                    FlagImage {
                        // Drawn offline: country records carry no remote flag images.
                        url: dialog.controller?.flagUrl ?? ""
                        isoCode: dialog.controller?.countryIso ?? ""
                    }
                    Label { objectName: "countryCodeLabel"; text: StoreFormat.phone(dialog.controller?.countryCode ?? "") + " ▾" }
                }
            }
            TextField {
                id: phoneField
                objectName: "phoneField"
                Layout.fillWidth: true
                Layout.preferredWidth: 80
                focus: !dialog.otpStep
                placeholderText: qsTr("phone_number_hint")
                inputMethodHints: Qt.ImhDialableCharactersOnly
                maximumLength: 15
                validator: RegularExpressionValidator { regularExpression: /[0-9]*/ }
                text: dialog.controller?.phoneText ?? ""
                onTextEdited: {
                    dialog.controller.phoneText = text
                    dialog.controller.phoneError = ""
                }
            }
        }
        // Each step's one message line, its room kept: the field's check, else what the
        // backend said of the last send or resend.
        FieldMessage {
            objectName: "phoneMessage"
            visible: !dialog.otpStep
            text: flow.phoneFieldError !== "" ? flow.phoneFieldError : (dialog.controller?.phoneError ?? "")
        }

        // Step: OTP
        RowLayout {
            visible: dialog.otpStep
            Layout.fillWidth: true
            AppIcon { name: "phone"; size: 20; color: Theme.text }
            Label {
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: AppTranslations.fillParams(qsTr("otp_sent_to_by_sms"),
                                                {phone: StoreFormat.phone(dialog.controller?.buildE164(flow.enteredPhone) ?? "")})
            }
            Button {
                flat: true
                text: qsTr("change")
                onClicked: flow.changeNumber()
            }
        }
        TextField {
            id: otpField
            objectName: "otpField"
            visible: dialog.otpStep
            Layout.fillWidth: true
            focus: dialog.otpStep
            horizontalAlignment: Text.AlignHCenter
            font.letterSpacing: 12
            inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhSensitiveData
            maximumLength: 6
            validator: RegularExpressionValidator { regularExpression: /[0-9]*/ }
            text: dialog.controller?.otpText ?? ""
            onTextEdited: {
                dialog.controller.otpText = text
                if (text.length === 6)
                    flow.verify()
            }
        }
        FieldMessage {
            objectName: "otpMessage"
            visible: dialog.otpStep
            text: flow.otpFieldError !== "" ? flow.otpFieldError : (dialog.controller?.phoneError ?? "")
        }
        RowLayout {
            visible: dialog.otpStep
            Label { text: qsTr("didnt_get_otp") }
            Label {
                visible: !flow.canResend
                text: AppTranslations.fillParams(qsTr("resend_in_seconds"), {seconds: StoreFormat.current.figure(flow.resendSeconds)})
            }
            Button {
                visible: flow.canResend
                flat: true
                text: qsTr("resend")
                onClicked: flow.resend()
            }
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            Button {
                flat: true
                text: qsTr("cancel")
                onClicked: flow.cancel()
            }
            BusyButton {
                objectName: "continueButton"
                visible: !dialog.otpStep
                implicitHeight: 40
                highlighted: true
                label: qsTr("continue_btn")
                busy: dialog.controller?.isSendingOtp ?? false
                onClicked: flow.continueWithPhone()
            }
            BusyButton {
                objectName: "verifyButton"
                visible: dialog.otpStep
                implicitHeight: 40
                highlighted: true
                label: qsTr("verify_and_change")
                busy: dialog.controller?.isVerifyingOtp ?? false
                onClicked: flow.verify()
            }
        }
    }
}
