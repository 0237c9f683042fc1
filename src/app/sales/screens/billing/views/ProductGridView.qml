import QtQuick
import QtQuick.Layouts
import Orvek

// The catalogue of the sales screen: a search bar and category chips over the
// products as picture tiles or compact cards; a tap adds the product to the order.
// The column count follows the panel's width, one column at least.
Item {
    id: panel

    required property BillingController controller

    readonly property int columns: CatalogueLayout.columns(width)
    readonly property real tileAspect: CatalogueLayout.tileAspect(width)
    readonly property bool wide: CatalogueLayout.showsFilters(width)
    readonly property CatalogueBrowser catalogue: controller?.catalogue ?? null
    readonly property bool loading: (catalogue?.isLoadingCategories ?? false) || (catalogue?.isLoadingProducts ?? false)
    readonly property bool hasCatalogue: (catalogue?.categories.length ?? 0) > 0
                                         && (catalogue?.catalogueTiles?.total ?? 0) > 0
    readonly property bool gridMode: controller?.frame.isGridView ?? true
    // The search text the tiles follow: set on Apply, dropped with the text.
    property string appliedSearch: ""
    // The tiles the applied search and the chip leave: a list model the order
    // narrows, so a catalogue of any size is never turned into script values.
    readonly property var shownProducts: catalogue?.catalogueTiles ?? null

    function setGridMode(on) {
        if (controller)
            controller.frame.isGridView = on
    }

    function toggleGridMode() {
        setGridMode(!gridMode)
    }

    function imposeModeForWidth() {
        const mode = CatalogueLayout.imposedGridMode(width)
        if (mode !== undefined)
            setGridMode(mode)
    }

    function applySearch(text) {
        appliedSearch = text
    }

    function clearSearch() {
        catalogue.searchText = ""
        applySearch("")
    }

    function tapCategory(categoryId) {
        catalogue.selectedCategoryId = categoryId === catalogue.selectedCategoryId ? "" : categoryId
    }

    Binding {
        target: panel.catalogue?.catalogueTiles ?? null
        property: "search"
        value: panel.appliedSearch
    }
    Binding {
        target: panel.catalogue?.catalogueTiles ?? null
        property: "categoryId"
        value: panel.catalogue?.selectedCategoryId ?? ""
    }

    onWidthChanged: imposeModeForWidth()
    Component.onCompleted: imposeModeForWidth()

    // The text was emptied elsewhere (a cleared order, a change of view): every
    // product shows again.
    Connections {
        target: panel.catalogue
        function onSearchTextChanged() {
            if ((panel.catalogue?.searchText ?? "") === "")
                panel.appliedSearch = ""
        }
    }

    CatalogueShimmer {
        objectName: "catalogueShimmer"
        anchors.fill: parent
        visible: panel.loading
        columns: panel.columns
    }

    ColumnLayout {
        anchors.fill: parent
        visible: !panel.loading && panel.hasCatalogue
        spacing: 6

        CatalogueSearchBar {
            objectName: "catalogueSearchBar"
            visible: panel.wide
            Layout.fillWidth: true
            text: panel.catalogue?.searchText ?? ""
            gridMode: panel.gridMode
            onSearchRequested: searchDialog.open()
            onClearRequested: panel.clearSearch()
            onToggleRequested: panel.toggleGridMode()
        }
        CatalogueCategoryChips {
            objectName: "catalogueChips"
            visible: panel.wide
            Layout.fillWidth: true
            categories: panel.catalogue?.categories ?? []
            selectedId: panel.catalogue?.selectedCategoryId ?? ""
            onChipTapped: categoryId => panel.tapCategory(categoryId)
        }
        Loader {
            Layout.fillWidth: true
            Layout.fillHeight: true
            sourceComponent: panel.gridMode ? gridComponent : listComponent
        }
    }

    Component {
        id: gridComponent
        CatalogueGrid {
            objectName: "catalogueGrid"
            columns: panel.columns
            products: panel.shownProducts
            onProductTapped: product => panel.controller.entry.tapProduct(product.id)
        }
    }
    Component {
        id: listComponent
        CatalogueList {
            objectName: "catalogueList"
            products: panel.shownProducts
            onProductTapped: product => panel.controller.entry.tapProduct(product.id)
        }
    }

    CatalogueSearchDialog {
        id: searchDialog
        controller: panel.controller
        onApplied: text => panel.applySearch(text)
        onCleared: panel.clearSearch()
    }
}
