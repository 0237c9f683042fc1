import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// One saved printer: number, name, link kind and address, test and remove.
Pane {
    id: card

    required property var printer
    required property int number
    property bool testing: false
    readonly property bool dragging: grip.drag.active

    signal testRequested()
    signal removeRequested()
    // The grip was let go after dragging the card by this many pixels.
    signal dropped(real offset)

    padding: 12
    Material.elevation: dragging ? 6 : 0
    Behavior on Material.elevation { NumberAnimation { duration: 150; easing.type: Easing.InOutQuad } }

    readonly property color kindColor: printer.isScreen ? "teal"
                                       : printer.connectionType === "NETWORK" ? "orange"
                                       : printer.connectionType === "USB" ? "purple" : "steelblue"
    readonly property string kindIcon: printer.isScreen ? "screen"
                                       : printer.connectionType === "NETWORK" ? "wifi"
                                       : printer.connectionType === "USB" ? "usb" : "bluetooth"

    RowLayout {
        anchors.fill: parent
        spacing: 12

        MouseArea {
            id: grip
            Layout.preferredWidth: 16
            Layout.fillHeight: true
            cursorShape: Qt.OpenHandCursor
            drag.target: card
            drag.axis: Drag.YAxis
            onReleased: {
                const offset = card.y
                card.y = 0
                if (offset !== 0)
                    card.dropped(offset)
            }
            Column {
                anchors.centerIn: parent
                spacing: 4
                Repeater {
                    model: 2
                    Rectangle { width: 4; height: 4; radius: 2; color: "grey" }
                }
            }
        }

        Rectangle {
            Layout.preferredWidth: 48
            Layout.preferredHeight: 48
            radius: 8
            color: Qt.rgba(0, 0, 0, 0.06)
            border.color: card.kindColor
            AppIcon {
                anchors.centerIn: parent
                name: card.kindIcon
                color: card.kindColor
                size: 26
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6
            RowLayout {
                Layout.fillWidth: true
                Label {
                    Layout.fillWidth: true
                    text: AppTranslations.fillParams(qsTr("printer_number_name"), {number: StoreFormat.current.figure(card.number), name: card.printer.name})
                    font.bold: true
                    elide: Text.ElideRight
                }
                Label {
                    objectName: "defaultBadge" + card.number
                    visible: card.number === 1
                    text: qsTr("default_badge")
                    color: Material.accent
                    font.bold: true
                }
            }
            Label {
                Layout.fillWidth: true
                text: card.printer.connectionName + " \u2022 " + card.printer.displayAddress
                opacity: 0.7
                elide: Text.ElideRight
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Button {
                    objectName: "testPrinter" + card.number
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    text: card.testing ? "" : qsTr("test_printer")
                    enabled: !card.testing
                    onClicked: card.testRequested()
                    BusyIndicator {
                        anchors.centerIn: parent
                        height: parent.height * 0.6
                        width: height
                        running: card.testing
                        visible: card.testing
                    }
                }
                Button {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    text: qsTr("remove")
                    flat: true
                    onClicked: card.removeRequested()
                }
            }
        }
    }
}
