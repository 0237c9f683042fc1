import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// The two ways in: create a new store or sign in to an existing one.
Page {
    id: page
    required property WelcomeController controller
    background: null

    AppBackground {
        anchors.fill: parent

        ScreenLayout {
            anchors.fill: parent

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 24
                spacing: 8

                Item { Layout.fillHeight: true }
                Label {
                    text: qsTr("welcome_to")
                    color: "white"
                    font.pixelSize: 20
                }
                Label {
                    text: "Orvek POS"
                    color: "white"
                    font.pixelSize: 36
                    font.bold: true
                }
                Label {
                    text: qsTr("app_tagline")
                    color: "white"
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                }
                Item { Layout.fillHeight: true }

                BusyButton {
                    objectName: "createStoreButton"
                    Layout.fillWidth: true
                    highlighted: true
                    label: qsTr("create_new_store")
                    busy: page.controller?.isCreatingStore ?? false
                    onClicked: page.controller?.createStore()
                }
                BusyButton {
                    objectName: "signInButton"
                    Layout.fillWidth: true
                    flat: true
                    // Light text and edge: the gradient is darkest behind it.
                    Material.foreground: "white"
                    Rectangle {
                        x: parent.leftInset
                        y: parent.topInset
                        width: parent.width - parent.leftInset - parent.rightInset
                        height: parent.height - parent.topInset - parent.bottomInset
                        radius: 2
                        color: "transparent"
                        border.color: Qt.rgba(1, 1, 1, 0.7)
                    }
                    label: qsTr("sign_in_existing")
                    busy: page.controller?.isSigningIn ?? false
                    onClicked: page.controller?.signIn()
                }
                PoweredByFooter { Layout.alignment: Qt.AlignHCenter; Layout.topMargin: 16 }
            }
        }
    }
}
