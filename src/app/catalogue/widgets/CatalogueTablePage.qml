import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// The list screen of a small catalogue table (price lists, portion types): a
// search, the rows with edit and delete, and an add button; each disabled, with
// the right it needs said over the list, where the member's role lacks it. The
// screens set the texts and the codes.
Page {
    id: page

    property CatalogueTableController table: null
    property string screenTitle: ""
    property string searchHint: ""
    property string addTooltip: ""
    property string emptyText: ""
    property string missingTitle: ""
    property string createCode: ""
    property string editCode: ""
    property string deleteCode: ""
    property var backResult: undefined

    readonly property bool isLoading: table?.isLoading ?? false
    readonly property int shownCount: table?.rows?.count ?? 0
    readonly property Session permissions: table ? table.session : null
    readonly property var flags: permissions !== null && permissions.flags ? permissions.flags : ({})
    readonly property string createRefusal: Refusals.of(permissions, createCode)
    readonly property string editRefusal: Refusals.of(permissions, editCode)
    readonly property string deleteRefusal: Refusals.of(permissions, deleteCode)


    background: Rectangle { color: Theme.screenBackground }
    header: CentredTitleBar { title: page.screenTitle; popResult: page.backResult }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        TextField {
            objectName: "searchField"
            Layout.fillWidth: true
            placeholderText: page.searchHint
            // The icons mirror in Arabic: the text keeps clear of them on either side.
            leftPadding: LayoutMirroring.enabled ? undefined : 40
            rightPadding: LayoutMirroring.enabled ? 40 : undefined
            onTextChanged: if (page.table) page.table.searchText = text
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

        MissingRightsNote { refusals: [page.createRefusal, page.editRefusal, page.deleteRefusal] }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Column {
                anchors.fill: parent
                visible: page.isLoading
                spacing: 8
                Repeater {
                    model: 6
                    TaxShimmerCard { width: parent ? parent.width : 0 }
                }
            }

            Label {
                objectName: "emptyLabel"
                anchors.centerIn: parent
                visible: !page.isLoading && page.shownCount === 0
                text: page.emptyText
            }

            ListView {
                // Room under the last row: the add button floats over the list.
                bottomMargin: Theme.floatingButtonClearance
                objectName: "rowList"
                anchors.fill: parent
                visible: !page.isLoading && page.shownCount > 0
                clip: true
                spacing: 8
                model: page.table?.rows ?? null
                onDragEnded: if (contentY < -80) page.table?.refresh()
                footer: Item { width: 1; height: 88 }
                delegate: Pane {
                    id: card
                    required property int index
                    required property string title
                    required property bool hasTitle
                    required property string subtitle
                    objectName: "rowCard"
                    width: ListView.view.width
                    Material.elevation: 1
                    padding: 12
                    background: Rectangle { radius: 12; color: card.Material.dialogColor; border.color: Qt.rgba(0, 0, 0, 0.06) }
                    RowLayout {
                        anchors.left: parent.left
                        anchors.right: parent.right
                        spacing: 12
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Label {
                                objectName: "rowTitle"
                                Layout.fillWidth: true
                                text: card.hasTitle ? card.title : page.missingTitle
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                font.pixelSize: 16
                                font.weight: Font.DemiBold
                            }
                            Label {
                                visible: card.subtitle !== ""
                                text: card.subtitle
                                opacity: 0.7
                            }
                        }
                        ToolButton {
                            objectName: "editRowButton"
                            enabled: page.editRefusal.length === 0
                            contentItem: AppIcon { name: "edit"; color: card.Material.accent; opacity: parent.enabled ? 1 : 0.3 }
                            onClicked: page.table?.openEditor(card.index)
                        }
                        ToolButton {
                            objectName: "deleteRowButton"
                            enabled: page.deleteRefusal.length === 0
                            contentItem: AppIcon { name: "delete"; color: "#d32f2f"; opacity: parent.enabled ? 1 : 0.3 }
                            onClicked: page.table?.confirmDelete(card.index)
                        }
                    }
                }
            }
        }
    }

    AddFab {
        objectName: "addRowButton"
        refusal: page.createRefusal
        tooltip: page.addTooltip
        onClicked: page.table?.openEditor(-1)
    }
}
