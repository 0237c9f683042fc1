import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// The customer picker: "existing" lists the store's customers page by page and
// attaches the one tapped; "new" creates a customer and attaches it.
Item {
    id: sheet
    objectName: "customerSelectionSheet"
    property CustomerSelectionController selection: null
    property CreateCustomerController form: null
    signal done(var result)

    implicitWidth: parent ? parent.width : 480
    implicitHeight: Math.max(360, (Window.height > 0 ? Window.height : 800) * 0.6)

    Connections {
        target: sheet.selection
        function onInlineCreateFinished(closeSheet) {
            if (closeSheet)
                sheet.done(undefined)
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 40
            implicitHeight: 4
            radius: 2
            color: AppColors.grey500
        }

        TabBar {
            id: tabs
            objectName: "customerTabs"
            Layout.fillWidth: true
            TabButton { text: qsTr("existing") }
            TabButton { text: qsTr("new") }
        }

        StackLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: tabs.currentIndex

            ColumnLayout {
                spacing: 8
                Component.onCompleted: sheet.selection?.pagingController.ensureFirstPage()

                TextField {
                    objectName: "customerSearch"
                    Layout.fillWidth: true
                    placeholderText: qsTr("search_customer")
                    // The icons mirror in Arabic: the text keeps clear of them on either side.
                    leftPadding: LayoutMirroring.enabled ? undefined : 40
                    rightPadding: LayoutMirroring.enabled ? 40 : undefined
                    text: sheet.selection?.searchText ?? ""
                    onTextEdited: sheet.selection.searchText = text
                    AppIcon {
                        anchors.left: parent.left
                        anchors.leftMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        name: "search"
                        size: 20
                        color: AppColors.grey600
                    }
                }

                Item {
                    Layout.fillWidth: true
                    Layout.fillHeight: true

                    ListView {
                        id: list
                        objectName: "customerList"
                        anchors.fill: parent
                        clip: true
                        model: sheet.selection?.pagingController ?? null
                        // Pulled down past its top: read the list again.
                        onDragEnded: if (verticalOvershoot < -60) sheet.selection.refresh()
                        delegate: ItemDelegate {
                            id: row
                            objectName: "customerRow"
                            required property string name
                            required property string phone
                            required property string email
                            required property int index
                            width: ListView.view.width
                            contentItem: ColumnLayout {
                                spacing: 2
                                Label {
                                    text: row.name !== "" ? row.name : qsTr("unnamed")
                                    font.weight: Font.DemiBold
                                }
                                Label { text: row.phone; opacity: 0.7 }
                                Label { text: row.email; opacity: 0.7; visible: text !== "" }
                            }
                            onClicked: {
                                sheet.selection.selectCustomer(index)
                                sheet.done(index)
                            }
                            Component.onCompleted: sheet.selection.pagingController.itemShown(index)
                            Rectangle {
                                anchors.bottom: parent.bottom
                                width: parent.width
                                height: 1
                                color: AppColors.grey300
                            }
                        }
                        footer: BusyIndicator {
                            width: list.width
                            height: running ? 48 : 0
                            running: sheet.selection?.pagingController.isLoadingNextPage ?? false
                        }
                    }

                    BusyIndicator {
                        anchors.centerIn: parent
                        running: sheet.selection?.pagingController.isLoadingFirstPage ?? false
                    }
                    Label {
                        anchors.centerIn: parent
                        text: qsTr("no_customers_found")
                        visible: sheet.selection?.pagingController.isEmpty ?? false
                    }
                }
            }

            CustomerSelectionCreateForm {
                form: sheet.form
                selection: sheet.selection
                onCancelled: sheet.done(undefined)
            }
        }
    }
}
