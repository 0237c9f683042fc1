import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// The Portion tab: the portion types the product offers and its price for each
// price list.
Item {
    id: tab

    required property CreateProductController controller
    readonly property bool loading: controller?.isRestaurantDataLoading ?? false
    readonly property var portions: controller?.selectedPortions ?? []
    readonly property var lists: controller?.priceListOptions ?? []
    readonly property int revision: controller?.gridRevision ?? 0

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            Label { Layout.fillWidth: true; text: qsTr("product_portions"); font.bold: true; font.pixelSize: 16 }
            Button {
                objectName: "addPortion"
                text: qsTr("add_portion")
                onClicked: portionSheet.open()
            }
        }
        Label {
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            text: qsTr("portions_desc")
            color: tab.Material.hintTextColor
        }

        ScrollView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            clip: true

            ColumnLayout {
                width: parent.width
                spacing: 12

                Repeater {
                    model: tab.loading ? 2 : 0
                    ShimmerCard { Layout.fillWidth: true; boxHeight: 120 }
                }
                Label {
                    visible: !tab.loading && tab.portions.length === 0
                    text: qsTr("no_portions_selected")
                    color: tab.Material.hintTextColor
                }
                // A portion is priced per price list: without one the grid has no row to fill.
                Label {
                    objectName: "noPriceListHint"
                    Layout.fillWidth: true
                    visible: !tab.loading && tab.lists.length === 0
                    wrapMode: Text.WordWrap
                    text: "Portion prices are set per price list, and the store has none yet. "
                          + "Add one from the menu's Price List, then open this product again to price its portions."
                    color: "#b26a00"
                }
                Repeater {
                    model: tab.loading ? [] : tab.portions
                    delegate: Frame {
                        id: card
                        required property var modelData
                        Layout.fillWidth: true
                        ColumnLayout {
                            width: parent.width
                            spacing: 6
                            RowLayout {
                                Label { text: card.modelData.label; font.weight: Font.DemiBold }
                                Item { Layout.fillWidth: true }
                                ToolButton {
                                    objectName: "removePortion"
                                    contentItem: AppIcon { name: "close"; size: 18; color: tab.Material.foreground }
                                    onClicked: tab.controller.removePortion(card.modelData.id)
                                }
                            }
                            RowLayout {
                                Label { Layout.fillWidth: true; Layout.preferredWidth: 2; text: qsTr("Price List"); color: tab.Material.hintTextColor }
                                Label { Layout.fillWidth: true; Layout.preferredWidth: 1; text: qsTr("price"); color: tab.Material.hintTextColor }
                                Label { Layout.fillWidth: true; Layout.preferredWidth: 1; text: qsTr("price_plus_tax"); color: tab.Material.hintTextColor }
                            }
                            Repeater {
                                model: tab.lists
                                delegate: RowLayout {
                                    id: gridRow
                                    required property var modelData
                                    readonly property string portionId: card.modelData.id
                                    readonly property string listId: modelData.id
                                    readonly property bool shown: tab.revision >= 0
                                                                  && (tab.controller?.hasCell(portionId, listId) ?? false)
                                    visible: shown
                                    Layout.fillWidth: true
                                    Label {
                                        Layout.fillWidth: true
                                        Layout.preferredWidth: 2
                                        text: gridRow.modelData.label
                                        elide: Text.ElideRight
                                    }
                                    TextField {
                                        objectName: "priceCell"
                                        Layout.fillWidth: true
                                        Layout.preferredWidth: 1
                                        placeholderText: "0.00"
                                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                                        text: tab.revision >= 0 && gridRow.shown
                                              ? tab.controller.cellText(gridRow.portionId, gridRow.listId, false) : ""
                                        Material.accent: tab.revision >= 0 && gridRow.shown
                                                         && tab.controller.cellHasError(gridRow.portionId, gridRow.listId)
                                                         ? "#d32f2f" : tab.Material.accent
                                        onTextEdited: tab.controller.typeCell(gridRow.portionId, gridRow.listId, false, text)
                                    }
                                    TextField {
                                        objectName: "sellPriceCell"
                                        Layout.fillWidth: true
                                        Layout.preferredWidth: 1
                                        placeholderText: "0.00"
                                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                                        text: tab.revision >= 0 && gridRow.shown
                                              ? tab.controller.cellText(gridRow.portionId, gridRow.listId, true) : ""
                                        onTextEdited: tab.controller.typeCell(gridRow.portionId, gridRow.listId, true, text)
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
        EditorButtons {
            Layout.fillWidth: true
            visible: tab.controller?.hasPortionTypes ?? false
            controller: tab.controller
        }
    }

    ProductSelectionSheet {
        id: portionSheet
        parent: Overlay.overlay
        items: tab.controller?.portionOptions ?? []
        onChosen: item => tab.controller.addPortion(item.id)
    }
}
