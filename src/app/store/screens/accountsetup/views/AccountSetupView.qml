import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// The owner's WhatsApp number and the terms: the first step of a new store.
Page {
    id: page
    required property AccountsetupController controller
    background: null

    AppBackground {
        anchors.fill: parent
        ScreenLayout {
            anchors.fill: parent
            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 24
                spacing: 12

                ScrollView {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    contentWidth: availableWidth
                    ColumnLayout {
                        width: parent.width
                        spacing: 12
                        Label {
                            Layout.fillWidth: true
                            Layout.topMargin: 48
                            text: qsTr("welcome_setup_store")
                            color: "white"
                            font.pixelSize: 26
                            font.bold: true
                            wrapMode: Text.Wrap
                        }
                        Label {
                            Layout.fillWidth: true
                            text: qsTr("enter_whatsapp_to_begin")
                            color: "white"
                            wrapMode: Text.Wrap
                        }
                        PhoneRow {
                            Layout.fillWidth: true
                            Layout.topMargin: 16
                            entry: page.controller?.phone ?? null
                        }
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    // The box and the sign-in below stand where the gradient is darkest:
                    // they are drawn light.
                    CheckBox {
                        objectName: "termsCheckBox"
                        Material.theme: Material.Dark
                        checked: (page.controller?.termsAccepted) ?? false
                        onToggled: page.controller.termsAccepted = checked
                    }
                    Label {
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                        color: "white"
                        textFormat: Text.StyledText
                        // The brand colour is the background's own: the links take a light accent.
                        linkColor: "#FFE082"
                        text: qsTr("i_agree_to") + "<a href=\"TERMS_OF_SERVICE_URL\"><b>" + qsTr("terms_of_service")
                              + "</b></a>" + qsTr("and") + "<a href=\"PRIVACY_POLICY_URL\"><b>" + qsTr("privacy_policy") + "</b></a>"
                        onLinkActivated: link => page.controller?.openLink(link)
                        HoverHandler { cursorShape: parent.hoveredLink ? Qt.PointingHandCursor : Qt.ArrowCursor }
                    }
                }
                BusyButton {
                    objectName: "continueButton"
                    Layout.fillWidth: true
                    highlighted: true
                    label: qsTr("continue_btn")
                    busy: (page.controller?.isLoading) ?? false
                    enabled: (page.controller?.termsAccepted && !page.controller?.isLoading) ?? false
                    onClicked: page.controller?.handleContinue()
                }
                RowLayout {
                    Layout.alignment: Qt.AlignHCenter
                    Label { text: qsTr("already_have_account"); color: "white" }
                    Button {
                        objectName: "signInButton"
                        flat: true
                        Material.foreground: "white"
                        text: qsTr("sign_in")
                        onClicked: page.controller?.signIn()
                    }
                }
                PoweredByFooter { Layout.alignment: Qt.AlignHCenter }
            }
        }
    }
}
