import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// The strip above the order: the product logo (back to the menu page), the store
// name, the live weight, the scale button (the device sheet) and, with restaurant
// billing on, the way to the table board. The screen that shows it sets what it shows
// and answers its buttons.
ToolBar {
    id: bar
    property string storeName
    property bool scaleConnected: false
    property bool scaleConnecting: false
    property string weightText
    property bool tableBoardShown: false
    signal menuRequested()
    signal devicesRequested()
    signal tableBoardRequested()
    readonly property bool compact: width <= 480

    Material.background: Material.theme === Material.Dark ? "#1E1E1E" : "white"
    implicitHeight: 56

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        spacing: 8

        RoundButton {
            objectName: "topBarLogo"
            radius: 8
            implicitWidth: 44
            implicitHeight: 44
            Material.elevation: 2
            contentItem: Item {
                Image {
                    anchors.centerIn: parent
                    source: "qrc:/assets/images/orvek_logo.svg"
                    sourceSize.width: 30
                    width: 30
                    fillMode: Image.PreserveAspectFit
                }
            }
            onClicked: bar.menuRequested()
        }
        Label {
            objectName: "topBarStoreName"
            text: bar.storeName
            font.bold: true
            elide: Text.ElideRight
            visible: !(bar.compact && bar.scaleConnected)
            Layout.fillWidth: true
        }
        Item {
            Layout.fillWidth: true
            visible: bar.compact && bar.scaleConnected
        }

        Rectangle {
            objectName: "weightChip"
            visible: bar.scaleConnected
            color: "#2E7D32"
            radius: height / 2
            implicitHeight: 32
            implicitWidth: chipRow.implicitWidth + 20
            Row {
                id: chipRow
                anchors.centerIn: parent
                spacing: 6
                Rectangle { width: 8; height: 8; color: "white"; anchors.verticalCenter: parent.verticalCenter }
                Label {
                    text: bar.weightText
                    color: "white"
                    font.bold: true
                }
            }
        }

        ToolButton {
            id: scaleButton
            objectName: "scaleButton"
            implicitWidth: 44
            onClicked: bar.devicesRequested()
            contentItem: Item {
                BusyIndicator {
                    anchors.centerIn: parent
                    width: 24
                    height: 24
                    running: bar.scaleConnecting
                    visible: running
                }
                ScaleStateIcon {
                    anchors.centerIn: parent
                    visible: !bar.scaleConnecting
                    connected: bar.scaleConnected
                }
            }
        }

        RoundButton {
            objectName: "restaurantButton"
            visible: bar.tableBoardShown
            radius: 6
            implicitWidth: 40
            implicitHeight: 40
            // The theme's primary colour: the Material default here is nearly white,
            // which left a white icon on a white button that nobody could find.
            Material.background: Theme.primary
            Material.elevation: 2
            contentItem: Item {
                AppIcon { anchors.centerIn: parent; name: "table"; color: Theme.onPrimary; size: 20 }
            }
            onClicked: bar.tableBoardRequested()
        }
    }
}
