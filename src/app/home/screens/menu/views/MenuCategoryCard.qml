import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// One category of the main menu: its title, and when expanded a grid of its items
// with as many columns as 140-wide cards fit.
Pane {
    id: card
    required property var category
    property bool expanded: category.expanded
    signal itemTapped(string title)
    // The member folded or unfolded the card; the menu keeps it so across rebuilds.
    signal expandedToggled(bool expanded)

    padding: 12
    Material.elevation: 1
    background: Rectangle { radius: 12; color: card.Material.dialogColor }

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 10

        ItemDelegate {
            objectName: "menuCategory:" + card.category.title
            Layout.fillWidth: true
            onClicked: {
                card.expanded = !card.expanded
                card.expandedToggled(card.expanded)
            }
            contentItem: RowLayout {
                spacing: 12
                MenuGlyph { name: card.category.icon; tint: card.category.color }
                Label {
                    text: qsTr(card.category.title)
                    font.bold: true
                    font.pixelSize: 16
                    Layout.fillWidth: true
                }
                AppIcon { name: card.expanded ? "arrow_up" : "arrow_down"; size: 18; color: Theme.text }
            }
        }

        GridLayout {
            id: grid
            objectName: "menuGrid"
            visible: card.expanded
            Layout.fillWidth: true
            columns: Math.max(1, Math.floor(card.width / 140))
            rowSpacing: 10
            columnSpacing: 10
            Repeater {
                model: card.category.items
                delegate: ItemDelegate {
                    required property var modelData
                    objectName: "menuItem:" + modelData.title
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    // A title that takes two lines makes its row taller, never a title cut short.
                    Layout.preferredHeight: Math.max(110, implicitContentHeight + topPadding + bottomPadding)
                    Layout.fillHeight: true
                    background: Rectangle {
                        radius: 10
                        border.width: 1
                        border.color: Qt.rgba(0.5, 0.5, 0.5, 0.2)
                        color: "transparent"
                    }
                    contentItem: ColumnLayout {
                        spacing: 4
                        MenuGlyph { name: modelData.icon; tint: modelData.color }
                        Label {
                            objectName: "menuItemTitle"
                            Layout.fillWidth: true
                            text: qsTr(modelData.title)
                            font.bold: true
                            wrapMode: Text.Wrap
                            elide: Text.ElideRight
                            maximumLineCount: 2
                        }
                        Label {
                            Layout.fillWidth: true
                            text: qsTr(modelData.subtitle)
                            font.pixelSize: 11
                            opacity: 0.6
                            wrapMode: Text.Wrap
                            elide: Text.ElideRight
                            maximumLineCount: 2
                        }
                    }
                    onClicked: card.itemTapped(modelData.title)
                }
            }
        }
    }
}
