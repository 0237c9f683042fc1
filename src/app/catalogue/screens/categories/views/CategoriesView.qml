import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// The store's categories: searched locally, with add, edit and delete; each
// disabled, with the right it needs said over the list, where the role lacks it. Also the products screen's second tab; no bar of its own.
Page {
    id: page

    required property CategoriesController controller
    readonly property bool isLoading: controller?.isLoading ?? false
    readonly property int shownCount: controller?.categories?.count ?? 0
    readonly property Session permissions: controller ? controller.session : null
    readonly property var flags: permissions !== null && permissions.flags ? permissions.flags : ({})
    readonly property bool canView: flags["catalog.category.view"] === true
    readonly property bool canCreate: flags["catalog.category.create"] === true
    readonly property bool canEdit: flags["catalog.category.edit"] === true
    readonly property bool canDelete: flags["catalog.category.delete"] === true
    readonly property string createRefusal: Refusals.of(permissions, "catalog.category.create")
    readonly property string editRefusal: Refusals.of(permissions, "catalog.category.edit")
    readonly property string deleteRefusal: Refusals.of(permissions, "catalog.category.delete")


    objectName: "categoriesView"
    background: Rectangle { color: Theme.screenBackground }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        TextField {
            objectName: "categorySearchField"
            Layout.fillWidth: true
            placeholderText: qsTr("search_categories_hint")
            // The icons mirror in Arabic: the text keeps clear of them on either side.
            leftPadding: LayoutMirroring.enabled ? undefined : 40
            rightPadding: LayoutMirroring.enabled ? 40 : undefined
            onTextChanged: if (page.controller) page.controller.searchQuery = text
            AppIcon {
                name: "search"
                size: 20
                color: Theme.text
                opacity: 0.6
                anchors.left: parent.left
                anchors.leftMargin: 12
                anchors.verticalCenter: parent.verticalCenter
            }
        }

        MissingRightsNote {
            visible: page.canView && shown.length > 0
            refusals: [page.createRefusal, page.editRefusal, page.deleteRefusal]
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Label {
                objectName: "categoryNoPermission"
                anchors.centerIn: parent
                visible: !page.canView
                text: qsTr("no_permission_view_categories")
            }

            Column {
                anchors.fill: parent
                visible: page.canView && page.isLoading
                spacing: 8
                Repeater {
                    model: 6
                    TaxShimmerCard { width: parent ? parent.width : 0 }
                }
            }

            Column {
                objectName: "categoriesEmpty"
                anchors.centerIn: parent
                visible: page.canView && !page.isLoading && page.shownCount === 0
                spacing: 6
                Label { anchors.horizontalCenter: parent.horizontalCenter; text: qsTr("no_category_found"); font.pixelSize: 16 }
                Label {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTr("adjust_search_or_add_category")
                    opacity: 0.6
                }
            }

            ListView {
                // Room under the last row: the add button floats over the list.
                bottomMargin: Theme.floatingButtonClearance
                objectName: "categoryList"
                anchors.fill: parent
                visible: page.canView && !page.isLoading && page.shownCount > 0
                clip: true
                spacing: 8
                reuseItems: true
                model: page.controller?.categories ?? null
                onDragEnded: if (contentY < -80) page.controller?.refresh()
                footer: Item { width: 1; height: 80 }
                delegate: CategoryCard {
                    required property int index
                    required property string name
                    required property bool hasName
                    width: ListView.view.width
                    categoryName: hasName ? name : qsTr("unnamed_category")
                    editRefusal: page.editRefusal
                    deleteRefusal: page.deleteRefusal
                    onEditRequested: page.controller?.openEditor(index)
                    onDeleteRequested: page.controller?.confirmDelete(index)
                }
            }
        }
    }

    AddFab {
        objectName: "addCategoryButton"
        visible: page.canView || page.canCreate
        refusal: page.createRefusal
        tooltip: qsTr("add_category")
        onClicked: page.controller?.openEditor(-1)
    }
}
