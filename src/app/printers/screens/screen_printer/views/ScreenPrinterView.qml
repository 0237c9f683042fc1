import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// The last receipt printed on each on-screen printer.
Page {
    id: page

    required property ScreenPrinterController controller
    // Read through these: the route releases the controller before the page has
    // finished leaving the screen.
    readonly property bool isLoading: controller ? controller.isLoading : false
    readonly property var previews: controller ? controller.previews : []
    readonly property string selectedAddress: controller ? controller.selectedPrinterAddress : ""

    readonly property var selected: {
        const all = previews
        for (let i = 0; i < all.length; ++i) {
            if (all[i].address === selectedAddress)
                return all[i]
        }
        return all.length > 0 ? all[0] : null
    }

    header: AppBar {
        ToolButton {
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            contentItem: AppIcon { name: "back"; color: Theme.text; size: 22 }
            onClicked: Router.pop()
        }
        Label {
            anchors.centerIn: parent
            text: qsTr("screen_printers")
            font.bold: true
            font.pixelSize: 18
        }
    }

    Column {
        visible: page.isLoading
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12
        Repeater {
            model: 3
            ShimmerCard {
                boxHeight: 200
                boxWidth: 200
            }
        }
    }

    Label {
        visible: !page.isLoading && page.previews.length === 0
        anchors.centerIn: parent
        text: qsTr("nothing_screen_printed")
    }

    Flickable {
        id: pull
        visible: !page.isLoading && page.previews.length > 0
        anchors.fill: parent
        contentHeight: height
        boundsBehavior: Flickable.DragOverBounds
        onDragEnded: if (contentY < -80) page.controller.refresh()

        ColumnLayout {
            width: pull.width
            height: pull.height
            spacing: 8

            ListView {
                id: chips
                Layout.fillWidth: true
                Layout.preferredHeight: 60
                orientation: ListView.Horizontal
                spacing: 8
                leftMargin: 16
                rightMargin: 16
                model: page.previews
                delegate: Rectangle {
                    id: chip
                    required property var modelData
                    readonly property bool isSelected: modelData.address === page.selectedAddress
                    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                    width: chipLabel.implicitWidth + 32
                    height: 36
                    radius: 18
                    color: isSelected ? Material.primary : "transparent"
                    border.color: Material.primary
                    Behavior on color { ColorAnimation { duration: 200 } }
                    Label {
                        id: chipLabel
                        anchors.centerIn: parent
                        text: AppTranslations.fillParams(qsTr("printer_number"), {number: StoreFormat.current.figure(chip.modelData.number)})
                        font.bold: chip.isSelected
                        color: chip.isSelected ? "white" : Material.foreground
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: {
                            page.controller.selectPrinter(chip.modelData.address) // qmllint disable unqualified
                            receipt.contentX = 0
                            receipt.contentY = 0
                        }
                    }
                }
            }

            Pane {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.margins: 16
                Material.elevation: 2

                ColumnLayout {
                    anchors.fill: parent
                    spacing: 8
                    RowLayout {
                        spacing: 12
                        AppIcon { name: "printer"; size: 24; color: Theme.text }
                        ColumnLayout {
                            spacing: 2
                            Label { text: page.selected ? page.selected.name : ""; font.bold: true }
                            Label { text: page.selected ? page.selected.displayAddress : ""; opacity: 0.7 }
                        }
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        border.color: Qt.rgba(0.5, 0.5, 0.5, 0.5)
                        color: "transparent"
                        radius: 4

                        Flickable {
                            id: receipt
                            anchors.fill: parent
                            anchors.margins: 8
                            clip: true
                            contentWidth: receiptText.implicitWidth
                            contentHeight: receiptText.implicitHeight
                            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }
                            ScrollBar.horizontal: ScrollBar { policy: ScrollBar.AlwaysOn }
                            Text {
                                id: receiptText
                                text: page.selected ? page.selected.previewText : ""
                                font.family: "Noto Sans Mono" // the monospaced font the app bundles
                                font.pixelSize: 12
                                lineHeight: 1.25
                                wrapMode: Text.NoWrap
                                color: Material.foreground
                            }
                        }
                    }
                }
            }
        }
    }
}
