import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// Deleting the account: the policy, the owner's number, then the code that deletes.
Page {
    id: page
    required property DeleteAccountController controller
    readonly property int step: (controller?.step) ?? 0
    background: null

    header: AppBar {
        ToolButton {
            objectName: "backButton"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            contentItem: AppIcon { name: "back"; color: "white" }
            onClicked: page.controller?.leave()
        }
        Label {
            anchors.centerIn: parent
            text: qsTr("delete_account")
            font.bold: true
            font.pixelSize: 18
        }
    }

    AppBackground {
        anchors.fill: parent
        ScreenLayout {
            anchors.fill: parent
            StackLayout {
                anchors.fill: parent
                anchors.margins: 24
                currentIndex: page.step

                // Step 0: the policy, accepted before anything else.
                ColumnLayout {
                    spacing: 12
                    ScrollView {
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        contentWidth: availableWidth
                        Label {
                            width: parent.width
                            text: qsTr("delete_policy_desc")
                            color: "white"
                            wrapMode: Text.Wrap
                        }
                    }
                    CheckBox {
                        objectName: "policyCheckBox"
                        Layout.fillWidth: true
                        text: qsTr("agree_to_delete_policy")
                        checked: (page.controller?.policyAccepted) ?? false
                        onToggled: page.controller.policyAccepted = checked
                    }
                    Button {
                        objectName: "confirmPolicyButton"
                        Layout.fillWidth: true
                        implicitHeight: 56
                        highlighted: true
                        text: AppTranslations.controlText(qsTr("confirm_and_continue"))
                        enabled: (page.controller?.policyAccepted) ?? false
                        onClicked: page.controller?.proceedToPhoneStep()
                    }
                }

                // Step 1: the owner's number.
                ColumnLayout {
                    spacing: 12
                    StepHeading {
                        Layout.fillWidth: true
                        title: qsTr("verify_your_number")
                        subtitle: qsTr("verify_phone_desc")
                    }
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
                        busy: (page.controller?.isSending) ?? false
                        onClicked: page.controller?.sendCode()
                    }
                }

                // Step 2: the code, which deletes.
                ColumnLayout {
                    spacing: 12
                    StepHeading { Layout.fillWidth: true; title: qsTr("otp_verification") }
                    RowLayout {
                        Layout.fillWidth: true
                        Label {
                            Layout.fillWidth: true
                            wrapMode: Text.Wrap
                            color: "white"
                            text: AppTranslations.fillParams(qsTr("otp_sent_to_via_whatsapp"),
                                                             { phone: (page.controller?.submittedPhone) ?? "" })
                        }
                        Button {
                            objectName: "editButton"
                            flat: true
                            Material.foreground: "white"
                            text: qsTr("edit")
                            onClicked: page.controller?.editPhoneNumber()
                        }
                    }
                    OtpBoxes {
                        Layout.alignment: Qt.AlignHCenter
                        Layout.topMargin: 16
                        code: (page.controller?.code) ?? ""
                        onEdited: code => page.controller.code = code
                        onCompleted: page.controller?.verifyAndDelete()
                    }
                    ResendRow {
                        Layout.alignment: Qt.AlignHCenter
                        countdown: page.controller?.countdown ?? null
                        onResend: page.controller?.resendCode()
                    }
                    Item { Layout.fillHeight: true }
                    BusyButton {
                        objectName: "deleteButton"
                        Layout.fillWidth: true
                        highlighted: true
                        label: qsTr("verify_and_delete_account")
                        busy: (page.controller?.isBusy) ?? false
                        enabled: !busy && ((page.controller?.code.length) ?? 0) === 6
                        onClicked: page.controller?.verifyAndDelete()
                    }
                }
            }
        }
    }
}
