import QtQuick
import Orvek
import QtQuick.Controls
import QtQuick.Layouts

// The no-connection screen. "Retry" closes it with true; there is no other way back.
AppBackground {
    id: screen
    signal done(var result)
    implicitHeight: 360

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 420)
        spacing: 12
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: "\u{1F4F6}"
            font.pixelSize: 65
            color: "white"
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: "No Internet Connection"
            font.bold: true
            font.pixelSize: 20
            color: "white"
            wrapMode: Text.Wrap
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: "Connect to the internet and try again"
            color: "white"
            wrapMode: Text.Wrap
        }
        Button {
            Layout.alignment: Qt.AlignHCenter
            text: "Retry"
            flat: true
            onClicked: screen.done(true)
        }
    }
}
