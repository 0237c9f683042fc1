import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// The products tab: search, category chips, the product cards and the add menu.
// An action the member's role does not allow stays on screen, greyed, and the note
// over the list says which right it needs.
Item {
    id: tab

    required property ProductsController controller
    readonly property bool isLoading: controller?.isLoading ?? false
    readonly property bool hasProducts: controller?.hasProducts ?? false
    readonly property int shownCount: controller?.products?.count ?? 0
    readonly property int categoryCount: controller?.categories?.count ?? 0
    readonly property Session permissions: controller ? controller.session : null
    readonly property var flags: permissions !== null && permissions.flags ? permissions.flags : ({})
    readonly property bool canCreate: flags["catalog.product.create"] === true
    readonly property bool canEdit: flags["catalog.product.edit"] === true
    readonly property bool canDelete: flags["catalog.product.delete"] === true
    readonly property bool canBulkImport: flags["catalog.product.bulk_import"] === true
    readonly property string createRefusal: Refusals.of(permissions, "catalog.product.create")
    readonly property string editRefusal: Refusals.of(permissions, "catalog.product.edit")
    readonly property string deleteRefusal: Refusals.of(permissions, "catalog.product.delete")


    function openAddMenu() { addMenu.open() }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 10

        TextField {
            objectName: "productSearchField"
            Layout.fillWidth: true
            placeholderText: qsTr("search_products")
            inputMethodHints: Qt.ImhNoPredictiveText
            // The icons mirror in Arabic: the text keeps clear of them on either side.
            leftPadding: LayoutMirroring.enabled ? undefined : 40
            rightPadding: LayoutMirroring.enabled ? 40 : undefined
            onTextChanged: tab.controller?.search(text)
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

        MissingRightsNote { refusals: [tab.createRefusal, tab.editRefusal, tab.deleteRefusal] }

        ListView {
            objectName: "categoryChips"
            Layout.fillWidth: true
            Layout.preferredHeight: 40
            visible: tab.categoryCount > 0
            orientation: ListView.Horizontal
            spacing: 8
            clip: true
            model: tab.controller?.categories ?? null
            delegate: Rectangle {
                id: chip
                required property string categoryId
                required property string name
                readonly property bool selected: categoryId === (tab.controller?.selectedCategoryId ?? "")
                objectName: "categoryChip"
                height: 34
                width: chipLabel.implicitWidth + 28
                y: 3
                radius: 17
                color: selected ? tab.Material.accent : "transparent"
                border.color: selected ? tab.Material.accent : Qt.rgba(0.5, 0.5, 0.5, 0.5)
                Label {
                    id: chipLabel
                    anchors.centerIn: parent
                    text: chip.name
                    color: chip.selected ? "white" : Theme.text
                    font.weight: chip.selected ? Font.DemiBold : Font.Normal
                }
                TapHandler { onTapped: tab.controller?.setCategory(chip.categoryId) }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Column {
                objectName: "productShimmer"
                anchors.fill: parent
                visible: tab.isLoading
                spacing: 8
                Repeater {
                    model: 6
                    ProductShimmerCard { width: parent ? parent.width : 0 }
                }
            }

            Column {
                objectName: "productsEmpty"
                anchors.centerIn: parent
                visible: !tab.isLoading && (!tab.hasProducts || tab.shownCount === 0)
                spacing: 6
                Label {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: tab.hasProducts ? qsTr("no_matches") : qsTr("no_products_found")
                    font.pixelSize: 18
                    font.weight: Font.DemiBold
                }
                Label {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: tab.hasProducts ? qsTr("try_different_search") : qsTr("tap_plus_first_product")
                    opacity: 0.7
                }
            }

            ListView {
                // Room under the last row: the add button floats over the list.
                bottomMargin: Theme.floatingButtonClearance
                id: list
                objectName: "productList"
                anchors.fill: parent
                visible: !tab.isLoading && tab.shownCount > 0
                clip: true
                spacing: 8
                reuseItems: true
                cacheBuffer: 400
                model: tab.controller?.products ?? null
                onDragEnded: if (contentY < -80) tab.controller?.refresh()
                footer: Item { width: 1; height: 88 }
                delegate: ProductCard {
                    required property int index
                    width: ListView.view.width
                    priceText: tab.controller?.formatPrice(priceCents) ?? ""
                    showPortions: hasPortions && (tab.controller?.restaurantMode ?? false)
                    canCopy: tab.canCreate
                    canEdit: tab.canEdit
                    canDelete: tab.canDelete
                    onCopyRequested: tab.controller?.copyProduct(index)
                    onEditRequested: tab.controller?.editProduct(index)
                    onDeleteRequested: tab.controller?.confirmDelete(index)
                }
            }
        }
    }

    AddFab {
        objectName: "addProductButton"
        refusal: tab.createRefusal
        tooltip: qsTr("Add Product")
        onClicked: tab.openAddMenu()
    }

    Drawer {
        id: addMenu
        objectName: "productAddMenu"
        edge: Qt.BottomEdge
        width: tab.width
        height: sheet.implicitHeight + 24
        parent: Overlay.overlay
        dim: true
        Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.35) }
        enter: Transition { NumberAnimation { property: "position"; to: 1; duration: 220 } }
        exit: Transition { NumberAnimation { property: "position"; to: 0; duration: 180 } }
        background: Rectangle { color: "transparent" }

        Pane {
            id: sheet
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            padding: 16
            background: Rectangle { radius: 16; color: tab.Material.dialogColor }
            ColumnLayout {
                anchors.left: parent.left
                anchors.right: parent.right
                spacing: 4
                Rectangle {
                    Layout.alignment: Qt.AlignHCenter
                    width: 40; height: 4; radius: 2
                    color: Theme.text
                    opacity: 0.3
                }
                AddMenuEntry {
                    objectName: "addSingleProduct"
                    Layout.fillWidth: true
                    iconName: "plus"
                    title: qsTr("Add Product")
                    subtitle: qsTr("create_single_product_entry")
                    onChosen: { addMenu.close(); tab.controller?.openAddProduct() }
                }
                AddMenuEntry {
                    objectName: "addBulkUpload"
                    Layout.fillWidth: true
                    enabled: tab.canBulkImport
                    iconName: "archive"
                    title: qsTr("bulk_upload")
                    subtitle: tab.canBulkImport ? qsTr("upload_products_from_csv") : Refusals.of(tab.permissions, "catalog.product.bulk_import")
                    onChosen: { addMenu.close(); tab.controller?.openBulkUpload() }
                }
            }
        }
    }
}
