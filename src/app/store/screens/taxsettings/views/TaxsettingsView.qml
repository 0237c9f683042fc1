import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// The store's taxes with a search; adding, editing and deleting follow the
// member's rights, read live: one the role does not allow stays on screen, greyed,
// and the note over the list says which right it needs.
Page {
    id: page

    required property TaxsettingsController controller
    // Read through these: the route releases the controller before the page has
    // finished leaving the screen.
    readonly property bool isLoading: controller ? controller.isLoading : false
    readonly property int taxCount: controller ? controller.filteredTaxList.count : 0
    readonly property Session permissions: controller ? controller.session : null
    readonly property var flags: permissions !== null && permissions.flags ? permissions.flags : ({})
    readonly property bool canCreate: flags["tax.settings.create"] === true
    readonly property bool canEdit: flags["tax.settings.edit"] === true
    readonly property bool canDelete: flags["tax.settings.delete"] === true
    readonly property string createRefusal: Refusals.of(permissions, "tax.settings.create")


    background: Rectangle { color: Theme.screenBackground }
    header: CentredTitleBar { title: "Tax Settings" }

    AddFab {
        objectName: "addTaxButton"
        refusal: page.createRefusal
        onClicked: page.controller.openEditor(-1)
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        TextField {
            objectName: "searchField"
            Layout.fillWidth: true
            placeholderText: "Search taxes..."
            text: page.controller ? page.controller.searchText : ""
            onTextChanged: if (page.controller) page.controller.searchText = text
        }

        MissingRightsNote {
            refusals: [page.createRefusal, Refusals.of(page.permissions, "tax.settings.edit"), Refusals.of(page.permissions, "tax.settings.delete")]
        }

        Column {
            visible: page.isLoading
            Layout.fillWidth: true
            spacing: 8
            Repeater {
                model: 6
                TaxShimmerCard { width: parent ? parent.width : 0 }
            }
        }

        Item {
            visible: !page.isLoading && page.taxCount === 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            Label {
                anchors.centerIn: parent
                text: "No taxes found"
            }
        }

        ListView {
            // Room under the last row: the add button floats over the list.
            bottomMargin: Theme.floatingButtonClearance
            id: list
            objectName: "taxList"
            visible: !page.isLoading && page.taxCount > 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 8
            model: page.controller ? page.controller.filteredTaxList : null
            // Pull down past the top to reload.
            onDragEnded: if (contentY < -80) page.controller.refresh()

            delegate: TaxCard {
                required property int index
                required property var name
                required property string rateText
                width: ListView.view.width
                taxName: name === undefined || name === null ? "Unnamed Tax" : name
                rateLine: "Rate: " + rateText + "%"
                canEdit: page.canEdit // qmllint disable unqualified
                canDelete: page.canDelete // qmllint disable unqualified
                onEditRequested: page.controller.openEditor(index) // qmllint disable unqualified
                onDeleteRequested: page.controller.confirmDelete(index) // qmllint disable unqualified
            }
        }
    }
}
