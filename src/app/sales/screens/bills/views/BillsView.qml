import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// The store's past bills and refunds, newest first, ten at a time as the list
// scrolls; a search on invoice number or customer, and the filter sheet.
Page {
    id: page

    required property BillsController controller
    // Read through these: the route releases the controller before the page has
    // finished leaving the screen.
    readonly property var paging: controller ? controller.pagingController : null
    readonly property bool firstLoading: paging ? paging.isLoadingFirstPage : false
    readonly property bool nextLoading: paging ? paging.isLoadingNextPage : false
    readonly property bool empty: paging ? paging.isEmpty : false

    Component.onCompleted: if (paging) paging.ensureFirstPage()

    header: AppBar {
        ToolButton {
            objectName: "backButton"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            contentItem: AppIcon { name: "back"; color: page.Material.foreground }
            onClicked: Router.pop(true)
        }
        Label {
            anchors.centerIn: parent
            text: qsTr("bill_history")
            font.bold: true
            font.pixelSize: 18
        }
    }

    ScreenLayout {
        anchors.fill: parent

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 12
            spacing: 12

            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                TextField {
                    id: search
                    objectName: "billSearch"
                    Layout.fillWidth: true
                    placeholderText: qsTr("search_dot")
                    // The icons mirror in Arabic: the text keeps clear of them on either side.
                    leftPadding: LayoutMirroring.enabled ? undefined : 40
                    rightPadding: LayoutMirroring.enabled ? 40 : undefined
                    inputMethodHints: Qt.ImhNoPredictiveText
                    EnterKey.type: Qt.EnterKeySearch
                    onAccepted: page.controller?.submitSearch(text)
                    AppIcon {
                        anchors.left: parent.left
                        anchors.leftMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        name: "search"
                        size: 20
                        color: Theme.secondaryText
                    }
                }
                RoundButton {
                    objectName: "filterButton"
                    flat: !(page.controller?.hasFilters ?? false)
                    highlighted: page.controller?.hasFilters ?? false
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("filters")
                    contentItem: AppIcon { name: "tag"; size: 20; color: parent.highlighted ? Theme.onPrimary : Theme.text }
                    onClicked: filterSheet.openFor(page.controller)
                }
            }

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true

                Column {
                    objectName: "firstPageShimmer"
                    visible: page.firstLoading
                    anchors.left: parent.left
                    anchors.right: parent.right
                    Repeater {
                        model: 10
                        ShimmerCard { boxHeight: 80 }
                    }
                }
                Label {
                    objectName: "noBills"
                    visible: page.empty
                    anchors.centerIn: parent
                    text: qsTr("no_bills_available")
                }
                ListView {
                    id: list
                    objectName: "billList"
                    visible: !page.firstLoading && !page.empty
                    anchors.fill: parent
                    clip: true
                    spacing: 8
                    model: page.paging
                    // Pull down past the top to read the list again.
                    onDragEnded: if (contentY < -80) page.controller?.refreshPaging()
                    delegate: BillCard {
                        required property int index
                        width: ListView.view.width
                        Component.onCompleted: page.paging?.itemShown(index) // qmllint disable unqualified
                        onClicked: page.controller?.openBill(index) // qmllint disable unqualified
                    }
                    footer: Item {
                        width: list.width
                        height: page.nextLoading ? 48 : 0
                        BusyIndicator {
                            anchors.centerIn: parent
                            width: 30
                            height: 30
                            running: page.nextLoading
                            visible: running
                        }
                    }
                }
            }
        }
    }

    BillsFilterSheet {
        id: filterSheet
    }
}
