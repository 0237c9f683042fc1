import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// The store's floors: a card each with its plan picture and name; a floor is
// opened by a tap, edited or deleted by its buttons, and added with the floating
// button. A button the member's role does not allow stays, greyed, and the note
// over the list says which right it needs. Also the "Floors" tab of the tables
// screen (`embedded`).
Page {
    id: page

    required property FloorsController controller
    property bool embedded: false
    readonly property bool isLoading: controller ? controller.isFloorLoading : false
    readonly property int floorCount: controller ? controller.floors.count : 0
    readonly property RestaurantRights rights: controller ? controller.rights : null
    readonly property string createRefusal: rights ? rights.createFloorRefusal : ""
    readonly property string editRefusal: rights ? rights.editFloorRefusal : ""
    readonly property string deleteRefusal: rights ? rights.deleteFloorRefusal : ""

    background: Rectangle { color: Theme.screenBackground }
    header: CentredTitleBar { visible: !page.embedded; title: "Floors" }

    AddFab {
        objectName: "addFloorButton"
        tooltip: "Add Floor"
        refusal: page.createRefusal
        onClicked: page.controller?.openCreate()
    }

    RestaurantDialog {
        id: confirmDelete
        property int row: -1
        onConfirmed: page.controller?.removeFloor(row)
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        MissingRightsNote { refusals: [page.createRefusal, page.editRefusal, page.deleteRefusal] }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Column {
                objectName: "floorPlaceholders"
                visible: page.isLoading
                anchors.fill: parent
                spacing: 12
                Repeater {
                    model: 5
                    ShimmerCard { width: parent.width; boxHeight: 80 }
                }
            }

            Label {
                objectName: "noFloors"
                visible: !page.isLoading && page.floorCount === 0
                anchors.centerIn: parent
                text: "No floors found"
            }

            ListView {
                // Room under the last row: the add button floats over the list.
                bottomMargin: Theme.floatingButtonClearance
                objectName: "floorList"
                visible: !page.isLoading && page.floorCount > 0
                anchors.fill: parent
                clip: true
                spacing: 12
                model: page.controller ? page.controller.floors : null
                boundsBehavior: Flickable.DragOverBounds
                onDragEnded: if (contentY < -80) page.controller?.refresh()
                delegate: ItemDelegate {
                    id: card
                    required property int index
                    required property string name
                    required property string planImageUrl
                    objectName: "floorRow_" + (name !== "" ? name : "Unnamed")
                    width: ListView.view ? ListView.view.width : 0
                    height: 64
                    background: Rectangle { radius: 12; color: Theme.surface; border.color: Theme.border }
                    onClicked: page.controller?.openFloor(card.index)
                    contentItem: RowLayout {
                        spacing: 12
                        PlanThumbnail { source: card.planImageUrl }
                        Label {
                            Layout.fillWidth: true
                            text: card.name !== "" ? card.name : "Unnamed"
                            font.pixelSize: 16
                            font.weight: Font.DemiBold
                            elide: Text.ElideRight
                        }
                        CardActions {
                            editName: "editFloor_" + card.index
                            deleteName: "deleteFloor_" + card.index
                            editRefusal: page.editRefusal
                            deleteRefusal: page.deleteRefusal
                            onEditRequested: page.controller?.openFloor(card.index)
                            onDeleteRequested: {
                                confirmDelete.row = card.index
                                confirmDelete.askToDelete(true, card.name)
                            }
                        }
                    }
                }
            }
        }
    }
}
