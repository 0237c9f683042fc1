import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// The end of a new store's sign-up: "Get Started" leads to the PIN sign-in.
Page {
    id: page
    required property SetupsuccessController controller
    background: null

    AppBackground {
        anchors.fill: parent

        ScreenLayout {
            anchors.fill: parent

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 24
                spacing: 16

                Item { Layout.fillHeight: true }
                SuccessMark { Layout.alignment: Qt.AlignHCenter }
                Label {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: qsTr("store_ready")
                    color: "white"
                    font.pixelSize: 26
                    font.bold: true
                    wrapMode: Text.Wrap
                }
                Label {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: qsTr("all_set_billing_desc")
                    color: "white"
                    wrapMode: Text.Wrap
                }
                Item { Layout.fillHeight: true }
                BusyButton {
                    objectName: "getStartedButton"
                    Layout.fillWidth: true
                    highlighted: true
                    label: qsTr("get_started")
                    busy: page.controller?.isLoading ?? false
                    onClicked: page.controller?.startBilling()
                }
                PoweredByFooter { Layout.alignment: Qt.AlignHCenter; Layout.topMargin: 16 }
            }
        }
    }
}
