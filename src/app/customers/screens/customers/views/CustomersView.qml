import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// The store's customers: a search field over a paged list of cards. Adding,
// editing and deleting follow the member's rights, read live: one the role does not
// allow stays on screen, greyed, and the note over the list says which right it needs.
Page {
    id: page

    required property CustomersController controller
    readonly property PagingController paging: controller ? controller.pagingController : null
    readonly property Session permissions: controller ? controller.session : null
    readonly property var flags: permissions !== null && permissions.flags ? permissions.flags : ({})
    readonly property bool canCreate: flags["customer.create"] === true
    readonly property bool canEdit: flags["customer.edit"] === true
    readonly property bool canDelete: flags["customer.delete"] === true
    readonly property string createRefusal: Refusals.of(permissions, "customer.create")
    readonly property string editRefusal: Refusals.of(permissions, "customer.edit")
    readonly property string deleteRefusal: Refusals.of(permissions, "customer.delete")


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
            text: qsTr("Customers")
            font.bold: true
            font.pixelSize: 18
        }
    }

    component SearchField: TextField {
        objectName: "searchField"
        placeholderText: qsTr("search_customers_hint")
        // The icons mirror in Arabic: the text keeps clear of them on either side.
        leftPadding: LayoutMirroring.enabled ? undefined : 40
        rightPadding: LayoutMirroring.enabled ? 40 : undefined
        AppIcon {
            name: "search"
            size: 20
            color: AppColors.grey600
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    component ActionButton: Rectangle {
        id: action
        property string icon
        property color iconColor
        signal triggered()
        opacity: enabled ? 1 : 0.3
        implicitWidth: 36
        implicitHeight: 36
        radius: 8
        color: action.Material.theme === Material.Dark ? "#2c2c2c" : AppColors.grey100
        AppIcon { anchors.centerIn: parent; name: action.icon; size: 20; color: action.iconColor }
        // Taken on press, so the card's tap under it does not fire as well: an edit
        // opened two editors (a save closed only the upper one), a delete an editor too.
        TapHandler {
            gesturePolicy: TapHandler.ReleaseWithinBounds
            onTapped: action.triggered()
        }
    }

    component CustomerInfo: ColumnLayout {
        id: info
        property string name
        property string phone
        property string email
        readonly property string shownName: name.trim() !== "" ? name : qsTr("unnamed_customer")
        spacing: 2
        Label {
            Layout.fillWidth: true
            text: info.shownName
            font.weight: Font.DemiBold
            font.pixelSize: 16
            elide: Text.ElideRight
        }
        Label {
            text: info.phone
            opacity: 0.75
            visible: text.trim() !== ""
        }
        Label {
            Layout.fillWidth: true
            text: info.email
            opacity: 0.75
            elide: Text.ElideRight
            visible: text.trim() !== ""
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        SearchField {
            Layout.fillWidth: true
            Layout.maximumWidth: 700
            Layout.alignment: Qt.AlignHCenter
            onTextEdited: page.controller.onSearchChanged(text)
        }

        MissingRightsNote {
            Layout.maximumWidth: 700
            Layout.alignment: Qt.AlignHCenter
            refusals: [page.createRefusal, page.editRefusal, page.deleteRefusal]
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.maximumWidth: 700
            Layout.alignment: Qt.AlignHCenter

            ListView {
                // Room under the last row: the add button floats over the list.
                bottomMargin: Theme.floatingButtonClearance
                id: list
                objectName: "customerList"
                anchors.fill: parent
                clip: true
                spacing: 8
                boundsBehavior: Flickable.DragOverBounds
                model: page.paging
                // Pulled down past its top: read the list again.
                onDragEnded: if (verticalOvershoot < -60) page.controller.refreshCustomers()
                Component.onCompleted: page.paging?.ensureFirstPage()
                delegate: Frame {
                    id: card
                    objectName: "customerCard"
                    required property string name
                    required property string phone
                    required property string email
                    required property int index
                    width: ListView.view.width
                    padding: 12
                    background: Rectangle {
                        radius: 12
                        color: page.Material.theme === Material.Dark ? "#1e1e1e" : "white"
                        border.color: page.Material.theme === Material.Dark ? "#333333" : AppColors.grey300
                    }
                    TapHandler { onTapped: page.controller.openEditor(card.index) }
                    Component.onCompleted: page.paging.itemShown(index)
                    RowLayout {
                        anchors.fill: parent
                        spacing: 8
                        CustomerInfo {
                            Layout.fillWidth: true
                            name: card.name
                            phone: card.phone
                            email: card.email
                        }
                        Row {
                            spacing: 8
                            // A tap on a greyed action goes nowhere, not to the card under it.
                            TapHandler { gesturePolicy: TapHandler.ReleaseWithinBounds }
                            ActionButton {
                                objectName: "editButton"
                                enabled: page.canEdit
                                icon: "edit"
                                iconColor: page.Material.primary
                                onTriggered: page.controller.openEditor(card.index)
                            }
                            ActionButton {
                                objectName: "deleteButton"
                                enabled: page.canDelete
                                icon: "delete"
                                iconColor: "#B3261E"
                                onTriggered: page.controller.confirmDelete(card.index)
                            }
                        }
                    }
                }
                footer: Item {
                    width: list.width
                    height: page.paging?.isLoadingNextPage ?? false ? 56 : 0
                    DotsSpinner {
                        anchors.centerIn: parent
                        size: 26
                        visible: page.paging?.isLoadingNextPage ?? false
                    }
                }
            }

            DotsSpinner {
                anchors.centerIn: parent
                visible: page.paging?.isLoadingFirstPage ?? false
            }
            Label {
                objectName: "emptyLabel"
                anchors.centerIn: parent
                text: qsTr("no_customers_found")
                visible: page.paging?.isEmpty ?? false
            }
        }
    }

    AddFab {
        objectName: "addCustomerButton"
        refusal: page.createRefusal
        iconName: "person_add"
        onClicked: page.controller.openEditor(-1)
    }
}
