import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// What both customer histories show: the title bar, the header card naming the
// customer, and the paged list with its states (loading, empty, failed with
// Retry, the next page loading or failed). The rows are the screen's own.
Page {
    id: page

    property CustomerHistoryController history: null
    property string subtitle
    property string emptyTitle
    property string emptyHint
    property string errorText
    property string badgeIcon: "person"
    property Component rowDelegate
    readonly property PagingController paging: history ? history.pagingController : null

    header: AppBar {
        ToolButton {
            objectName: "backButton"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            contentItem: AppIcon { name: "back"; color: page.Material.foreground }
            onClicked: Router.pop()
        }
        Label {
            anchors.centerIn: parent
            text: page.title
            font.bold: true
            font.pixelSize: 18
        }
    }

    component StateBox: ColumnLayout {
        id: box
        property string icon
        property string heading
        property string hint
        property bool retry: false
        signal retried()
        spacing: 10
        AppIcon {
            Layout.alignment: Qt.AlignHCenter
            name: box.icon
            size: 56
            color: box.retry ? box.Material.color(Material.Red) : AppColors.grey500
        }
        Label { Layout.alignment: Qt.AlignHCenter; text: box.heading; font.bold: true; font.pixelSize: 18 }
        Label {
            Layout.alignment: Qt.AlignHCenter
            horizontalAlignment: Text.AlignHCenter
            text: box.hint
            opacity: 0.7
        }
        Button {
            objectName: "retryButton"
            Layout.alignment: Qt.AlignHCenter
            visible: box.retry
            highlighted: true
            text: qsTr("retry")
            onClicked: box.retried()
        }
    }

    ListView {
        id: list
        objectName: "historyList"
        anchors.fill: parent
        anchors.margins: 16
        clip: true
        spacing: 10
        boundsBehavior: Flickable.DragOverBounds
        model: page.paging
        onDragEnded: if (verticalOvershoot < -60) page.history.refresh()
        Component.onCompleted: page.paging?.ensureFirstPage()
        header: Item {
            width: list.width
            height: headerCard.implicitHeight + 12
            Frame {
                id: headerCard
                objectName: "summaryHeader"
                width: Math.min(parent.width, 700)
                anchors.horizontalCenter: parent.horizontalCenter
                padding: 16
                background: Rectangle {
                    radius: 16
                    color: AppColors.withAlpha(page.Material.primary, 0.10)
                }
                RowLayout {
                    anchors.fill: parent
                    spacing: 14
                    Rectangle {
                        width: 52
                        height: 52
                        radius: 26
                        color: page.Material.primary
                        AppIcon { anchors.centerIn: parent; name: page.badgeIcon; color: "white" }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label {
                            objectName: "customerName"
                            Layout.fillWidth: true
                            elide: Text.ElideRight
                            text: page.history?.customerName ?? ""
                            font.bold: true
                            font.pixelSize: 18
                            color: page.Material.primary
                        }
                        Label { text: page.history?.customerPhone ?? ""; visible: text !== ""; opacity: 0.8 }
                        Label { text: page.subtitle; opacity: 0.65; font.pixelSize: 12 }
                    }
                }
            }
        }
        delegate: page.rowDelegate
        footer: Item {
            width: list.width
            height: (page.paging?.isLoadingNextPage ?? false) || (page.paging?.nextPageFailed ?? false) ? 56 : 0
            DotsSpinner {
                anchors.centerIn: parent
                size: 26
                visible: page.paging?.isLoadingNextPage ?? false
            }
            Button {
                objectName: "nextPageRetry"
                anchors.centerIn: parent
                flat: true
                text: qsTr("retry")
                visible: page.paging?.nextPageFailed ?? false
                onClicked: page.history.refresh()
            }
        }
    }

    DotsSpinner {
        anchors.centerIn: parent
        visible: page.paging?.isLoadingFirstPage ?? false
    }
    StateBox {
        objectName: "emptyState"
        anchors.centerIn: parent
        visible: page.paging?.isEmpty ?? false
        icon: "receipt"
        heading: page.emptyTitle
        hint: page.emptyHint
    }
    StateBox {
        objectName: "errorState"
        anchors.centerIn: parent
        visible: page.paging?.firstPageFailed ?? false
        icon: "info"
        heading: "Failed to Load"
        hint: page.errorText
        retry: true
        onRetried: page.history.refresh()
    }
}
