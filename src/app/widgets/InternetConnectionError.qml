import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// The no-connection screen, shown by showInternetConnectionError(). "Retry" closes it
// with true; any other way out leaves the application. With `httpsAddress` it says
// that the backend answers at that address over https only, and what the .env must say.
Page {
    id: page

    property string httpsAddress: ""
    signal done(var result)

    implicitWidth: 480
    implicitHeight: 420

    AppBackground {
        anchors.fill: parent

        ColumnLayout {
            anchors.centerIn: parent
            width: Math.min(parent.width - 32, 420)
            spacing: 16

            AppIcon {
                Layout.alignment: Qt.AlignHCenter
                name: page.httpsAddress.length > 0 ? "lock" : "wifi_off"
                color: "white"
                size: 65
                lineWidth: 1.5
            }
            Label {
                Layout.fillWidth: true
                objectName: "connectionProblemTitle"
                text: page.httpsAddress.length > 0 ? qsTr("backend_speaks_https_title") : qsTr("no_internet_connection")
                font.bold: true
                font.pixelSize: 20
                color: "white"
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            Label {
                Layout.fillWidth: true
                objectName: "connectionProblemText"
                text: page.httpsAddress.length > 0
                      ? AppTranslations.fillParams(qsTr("backend_speaks_https"), {address: page.httpsAddress})
                      : qsTr("connect_and_try_again")
                color: "white"
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            Button {
                id: retry
                Layout.alignment: Qt.AlignHCenter
                text: qsTr("retry")
                flat: true
                contentItem: Label {
                    text: retry.text
                    color: "white"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    implicitWidth: 120
                    implicitHeight: 40
                    radius: 14
                    color: "transparent"
                    border.color: "white"
                    border.width: 1
                }
                onClicked: page.done(true)
            }
        }
    }
}
