import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// The saved printers in priority order; printer 1 prints the bills.
Page {
    id: page

    required property PrinterController controller
    // Read through these: the route releases the controller before the page has
    // finished leaving the screen.
    readonly property bool isLoading: controller ? controller.isLoading : false
    readonly property var printers: controller ? controller.printers : []
    readonly property string testingAddress: controller && controller.isTesting ? controller.testingAddress : ""

    header: AppBar {
        ToolButton {
            objectName: "backButton"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            contentItem: AppIcon { name: "back"; color: Theme.text; size: 22 }
            onClicked: Router.pop()
        }
        Label {
            anchors.centerIn: parent
            text: qsTr("Printers")
            font.bold: true
            font.pixelSize: 18
        }
    }

    RoundButton {
        objectName: "openAddPrinterButton"
        z: 2
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 24
        width: 56
        height: 56
        text: "+"
        font.pixelSize: 24
        highlighted: true
        onClicked: page.controller.openAddPrinter()
    }

    Column {
        visible: page.isLoading
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12
        Repeater {
            model: 5
            PrinterShimmerCard { width: parent ? parent.width : 0 }
        }
    }

    Label {
        visible: !page.isLoading && page.printers.length === 0
        anchors.centerIn: parent
        text: qsTr("no_printers_added")
    }

    ColumnLayout {
        visible: !page.isLoading && page.printers.length > 0
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        Pane {
            Layout.fillWidth: true
            Material.elevation: 0
            background: Rectangle { radius: 8; color: Qt.rgba(0.1, 0.4, 0.9, 0.08) }
            RowLayout {
                anchors.fill: parent
                spacing: 12
                AppIcon { name: "info"; size: 24; color: Theme.primary }
                ColumnLayout {
                    Layout.fillWidth: true
                    Label { text: qsTr("default_printer"); font.bold: true }
                    Label {
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                        text: qsTr("default_printer_hint")
                    }
                }
            }
        }

        ListView {
            // Room under the last row: the add button floats over the list.
            bottomMargin: Theme.floatingButtonClearance
            id: list
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 8
            model: page.printers
            // Pull down past the top to reload.
            onDragEnded: if (contentY < -80) page.controller.refresh()

            // (The qmllint comments: Qt 6.4's linter cannot see outer ids from a delegate.)
            delegate: Item {
                id: slot
                required property var modelData
                required property int index
                width: ListView.view.width
                height: card.implicitHeight
                z: card.dragging ? 10 : 0

                PrinterCard {
                    id: card
                    width: slot.width
                    printer: slot.modelData
                    number: slot.index + 1
                    testing: page.testingAddress !== "" && page.testingAddress === slot.modelData.address // qmllint disable unqualified
                    onDropped: offset => {
                        // The target counted before the card leaves its place.
                        const moved = Math.round(offset / (slot.height + list.spacing))
                        const target = Math.max(0, Math.min(list.count, slot.index + moved + (moved > 0 ? 1 : 0)))
                        if (moved !== 0)
                            page.controller.reorder(slot.index, target)
                    }
                    onTestRequested: page.controller.testAt(slot.index) // qmllint disable unqualified
                    onRemoveRequested: page.controller.confirmRemoveAt(slot.index) // qmllint disable unqualified
                }
            }
        }
    }
}
