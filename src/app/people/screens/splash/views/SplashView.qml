import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// The first screen: the product's name while the reachability check runs.
Page {
    id: page
    required property SplashController controller
    background: null

    AppBackground {
        anchors.fill: parent

        RowLayout {
            anchors.centerIn: parent
            spacing: 16
            Rectangle {
                width: 60
                height: 60
                radius: 12
                clip: true
                color: "white"
                Image {
                    anchors.fill: parent
                    source: "qrc:/assets/images/orvek_logo.svg"
                    sourceSize: Qt.size(120, 120)
                    fillMode: Image.PreserveAspectFit
                }
            }
            ColumnLayout {
                spacing: 4
                Label {
                    text: "Orvek POS"
                    color: "white"
                    font.pixelSize: 32
                    font.bold: true
                }
                Label {
                    text: qsTr("app_tagline")
                    color: "white"
                }
            }
        }
        PoweredByFooter {
            anchors.bottom: parent.bottom
            anchors.horizontalCenter: parent.horizontalCenter
        }
    }
}
