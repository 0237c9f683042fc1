import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// The report templates, one card each; pulling down reloads them. A card opens
// its template only for a member who may.
Page {
    id: page

    required property TemplateListController controller
    property string screenTitle: ""
    property string icon: "report"

    // Read through these: the route releases the controller before the page has left.
    readonly property bool isLoading: (controller?.isLoading) ?? false
    readonly property int count: (controller?.templates?.count) ?? 0
    readonly property bool canOpen: (controller?.canOpen) ?? false

    background: Rectangle { color: Theme.screenBackground }
    header: CentredTitleBar { title: page.screenTitle }

    ScreenLayout {
        anchors.fill: parent

        Column {
            objectName: "loadingCards"
            visible: page.isLoading
            anchors.fill: parent
            anchors.margins: 16
            spacing: 12 - 16 // the cards carry 8 above and below
            Repeater {
                model: 7
                ShimmerCard { boxHeight: 50 }
            }
        }

        Label {
            objectName: "emptyText"
            visible: !page.isLoading && page.count === 0
            anchors.centerIn: parent
            text: qsTr("no_report_templates")
            color: Theme.secondaryText
        }

        ListView {
            id: list
            objectName: "templateList"
            visible: !page.isLoading
            anchors.fill: parent
            anchors.margins: 16
            spacing: 12
            clip: true
            boundsBehavior: Flickable.DragOverBounds
            model: page.controller?.templates ?? null
            // Pull down past the top to reload.
            onDragEnded: if (contentY < -80) page.controller?.refresh()

            delegate: ItemDelegate {
                id: card
                required property int index
                required property string name
                width: ListView.view.width
                height: 64
                hoverEnabled: page.canOpen
                onClicked: page.controller?.open(card.index)
                background: Rectangle {
                    radius: Theme.cornerRadius
                    color: card.hovered ? Qt.darker(Theme.surface, Theme.dark ? 0.85 : 1.04) : Theme.surface
                    border.color: Theme.border
                }
                contentItem: RowLayout {
                    spacing: 14
                    AppIcon { name: page.icon; color: Theme.primary }
                    Label {
                        Layout.fillWidth: true
                        text: card.name
                        font.bold: true
                        elide: Text.ElideRight
                    }
                    AppIcon { name: "chevron"; size: 20; color: Theme.secondaryText }
                }
            }
        }
    }
}
