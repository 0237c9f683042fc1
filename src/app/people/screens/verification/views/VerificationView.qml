import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// The 6-digit sign-up code sent to the owner's number.
Page {
    id: page
    required property VerificationController controller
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
                    onClicked: page.controller?.editNumber()
                }
                Label {
                    text: qsTr("verify_your_number")
                    color: "white"
                    font.pixelSize: 26
                    font.bold: true
                }
                Label {
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    color: "white"
                    textFormat: Text.StyledText
                    objectName: "codeSentTo"
                    // The number reads left to right inside an Arabic sentence: "+966…", not "…966+".
                    text: qsTr("sent_6_digit_code") + "<b>" + StoreFormat.phone(page.controller?.phone ?? "") + " "
                          + qsTr("via_whatsapp") + "</b>"
                }
                Label {
                    objectName: "editNumber"
                    text: "<u>" + qsTr("edit_number") + "</u>"
                    color: "white"
                    TapHandler { onTapped: page.controller?.editNumber() }
                }
                OtpBoxes {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 16
                    code: (page.controller?.code) ?? ""
                    onEdited: code => page.controller.code = code
                    // The code goes when "Verify & Continue" (or Enter) says so, not on its
                    // sixth digit: the next page's button stands where this one was, and a
                    // press meant for this one would land on it.
                    onSubmitted: page.controller?.verifyOTP()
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
                    label: qsTr("verify_continue")
                    busy: (page.controller?.isLoading) ?? false
                    onClicked: page.controller?.verifyOTP()
                }
                PoweredByFooter { Layout.alignment: Qt.AlignHCenter }
            }
        }
    }
}
