import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// "/products": the products tab and the categories tab. Leaving answers true, by
// the back button or the system's back, so the sales screen reloads its catalogue.
Page {
    id: page

    required property ProductsController controller
    readonly property CategoriesController categories: controller?.categoriesController ?? null

    objectName: "productsView"
    focus: true
    background: Rectangle { color: Theme.screenBackground }
    header: Column {
        CentredTitleBar {
            width: parent.width
            title: qsTr("products_and_categories")
            popResult: true
        }
        TabBar {
            id: tabs
            objectName: "productsTabs"
            width: parent.width
            TabButton {
                objectName: "productsTabButton"
                contentItem: RowLayout {
                    spacing: 6
                    Item { Layout.fillWidth: true }
                    AppIcon { name: "box"; size: 18; color: tabs.currentIndex === 0 ? page.Material.accent : Theme.text }
                    Label { text: qsTr("Products"); color: tabs.currentIndex === 0 ? page.Material.accent : Theme.text }
                    Item { Layout.fillWidth: true }
                }
            }
            TabButton {
                objectName: "categoriesTabButton"
                contentItem: RowLayout {
                    spacing: 6
                    Item { Layout.fillWidth: true }
                    AppIcon { name: "catalogue"; size: 18; color: tabs.currentIndex === 1 ? page.Material.accent : Theme.text }
                    Label { text: qsTr("categories"); color: tabs.currentIndex === 1 ? page.Material.accent : Theme.text }
                    Item { Layout.fillWidth: true }
                }
            }
        }
    }

    Keys.onBackPressed: (event) => { event.accepted = true; page.controller?.leave() }

    StackLayout {
        anchors.fill: parent
        currentIndex: tabs.currentIndex
        ProductsTab { controller: page.controller }
        Loader {
            active: page.categories !== null
            sourceComponent: CategoriesView { controller: page.categories }
        }
    }
}
