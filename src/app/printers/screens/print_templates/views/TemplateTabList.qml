import QtQuick
import QtQuick.Controls
import Orvek

// One tab of the template list: its cards, or "No templates found"; pull down to reload.
Item {
    id: tab

    required property PrintTemplatesController controller
    required property bool draftTab
    readonly property TemplateCardListModel cards: controller
        ? (draftTab ? controller.draftTemplates : controller.liveTemplates) : null
    readonly property int cardCount: cards ? cards.count : 0

    Label {
        objectName: "noTemplates"
        visible: tab.cardCount === 0
        anchors.horizontalCenter: parent.horizontalCenter
        y: 300
        text: qsTr("no_templates_found")
    }

    ListView {
        objectName: tab.draftTab ? "draftList" : "liveList"
        anchors.fill: parent
        clip: true
        spacing: 8
        // Empty lists can be pulled too.
        boundsBehavior: Flickable.DragOverBounds
        model: tab.cards
        onDragEnded: if (contentY < -80 && tab.controller) tab.controller.fetchData()
        delegate: TemplateCard {
            required property int index
            required property string title
            required property bool isGlobal
            required property bool isDraft
            width: ListView.view.width
            cardTitle: title
            globalTemplate: isGlobal
            draft: isDraft
            onEditRequested: tab.controller.openTemplate(tab.draftTab, index) // qmllint disable unqualified
            onDeleteRequested: tab.controller.confirmDelete(tab.draftTab, index) // qmllint disable unqualified
        }
    }
}
