import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// How a new store gets started: directly, or through a reseller.
Page {
    id: page
    required property RegisterController controller
    background: null

    AppBackground {
        anchors.fill: parent
        ScreenLayout {
            anchors.fill: parent
            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 24
                spacing: 12

                Item { Layout.fillHeight: true }
                Label {
                    Layout.fillWidth: true
                    text: "Great! Let's create your new store."
                    color: "white"
                    wrapMode: Text.Wrap
                }
                Label {
                    Layout.fillWidth: true
                    text: "How are you getting started?"
                    color: "white"
                    font.pixelSize: 26
                    font.bold: true
                    wrapMode: Text.Wrap
                }
                Item { Layout.fillHeight: true }
                BusyButton {
                    objectName: "directSignupButton"
                    Layout.fillWidth: true
                    highlighted: true
                    label: "Direct Sign Up"
                    busy: (page.controller?.isDirectLoading) ?? false
                    onClicked: page.controller?.directSignup()
                }
                BusyButton {
                    objectName: "resellerSignupButton"
                    Layout.fillWidth: true
                    label: "Referred by Reseller"
                    busy: (page.controller?.isResellerLoading) ?? false
                    onClicked: page.controller?.resellerSignup()
                }
                RowLayout {
                    Layout.alignment: Qt.AlignHCenter
                    Label { text: "Already have a store?"; color: "white" }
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
