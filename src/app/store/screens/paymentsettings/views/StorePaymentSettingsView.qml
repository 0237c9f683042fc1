import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQml.Models
import Orvek

// The store's payment methods in checkout order. Any member may drag them into a
// new order and open a method's details; the details sheet's actions and the add
// button follow the member's rights, read live: one the role does not allow stays
// on screen, greyed, with the right it needs said under the list or in the sheet.
Page {
    id: page

    required property StorePaymentSettingsController controller
    // Read through these: the route releases the controller before the page has
    // finished leaving the screen.
    readonly property bool isLoading: controller ? controller.isLoading : false
    readonly property int methodCount: controller ? controller.storePaymentMethods.count : 0
    readonly property Session permissions: controller ? controller.session : null
    readonly property var flags: permissions !== null && permissions.flags ? permissions.flags : ({})
    readonly property bool canCreate: flags["store.payment_method.create"] === true
    readonly property bool canEdit: flags["store.payment_method.edit"] === true
    readonly property bool canDelete: flags["store.payment_method.delete"] === true
    readonly property string createRefusal: Refusals.of(permissions, "store.payment_method.create")


    background: Rectangle { color: Theme.screenBackground }
    header: CentredTitleBar { title: qsTr("Payment Methods") }
    footer: MissingRightsNote { padding: 16; refusals: [page.createRefusal] }

    function openDetails(methodId, label) {
        detailsSheet.methodId = methodId
        detailsSheet.label = label
        detailsSheet.openedFlags = page.controller ? page.controller.flagsOf(methodId) : ({})
        detailsSheet.open()
    }

    AddFab {
        objectName: "addPaymentMethodButton"
        refusal: page.createRefusal
        tooltip: qsTr("add_payment_method")
        onClicked: addSheet.open()
    }

    Item {
        anchors.fill: parent
        anchors.margins: 16

        Column {
            visible: page.isLoading
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: 8
            Repeater {
                model: 5
                ShimmerCard { boxHeight: 60 }
            }
        }

        // Empty: still a list, so pulling it down reloads.
        ListView {
            objectName: "emptyList"
            visible: !page.isLoading && page.methodCount === 0
            anchors.fill: parent
            model: 1
            onDragEnded: if (contentY < -80 && page.controller) page.controller.refresh()
            delegate: Item {
                width: ListView.view.width
                height: 200
                Label {
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.bottom: parent.bottom
                    text: qsTr("no_payment_methods_found")
                    opacity: 0.75
                }
            }
        }

        ListView {
            id: list
            objectName: "paymentMethodList"
            visible: !page.isLoading && page.methodCount > 0
            anchors.fill: parent
            clip: true
            spacing: 8
            bottomMargin: Theme.floatingButtonClearance
            // Pull down past the top to reload.
            onDragEnded: if (contentY < -80 && page.controller) page.controller.refresh()
            moveDisplaced: Transition { NumberAnimation { properties: "y"; duration: 150; easing.type: Easing.InOutQuad } }

            model: DelegateModel {
                id: ordered
                model: page.controller ? page.controller.storePaymentMethods : null
                delegate: DropArea {
                    id: slot
                    required property int index
                    required property string methodId
                    required property string label
                    readonly property int shownAt: DelegateModel.itemsIndex

                    width: list.width
                    height: card.implicitHeight
                    // While a card is dragged over this one, the two swap places on screen.
                    onEntered: (drag) => ordered.items.move(drag.source.shownAt, slot.shownAt)

                    PaymentMethodCard {
                        id: card
                        readonly property int shownAt: slot.shownAt
                        width: slot.width
                        label: slot.label
                        tappable: true
                        dragging: grip.drag.active
                        Drag.active: grip.drag.active
                        Drag.source: card
                        Drag.hotSpot.x: width / 2
                        Drag.hotSpot.y: height / 2
                        onTapped: page.openDetails(slot.methodId, slot.label) // qmllint disable unqualified

                        states: State {
                            when: grip.drag.active
                            ParentChange { target: card; parent: list }
                        }

                        MouseArea {
                            id: grip
                            objectName: "dragHandle"
                            anchors.left: parent.left
                            anchors.top: parent.top
                            anchors.bottom: parent.bottom
                            width: 40
                            cursorShape: Qt.SizeVerCursor
                            preventStealing: true
                            drag.target: card
                            drag.axis: Drag.YAxis
                            onReleased: {
                                const from = slot.index
                                const to = slot.shownAt
                                card.Drag.drop()
                                card.x = 0
                                card.y = 0
                                // The controller counts the target before the card is taken out.
                                if (from !== to && page.controller) // qmllint disable unqualified
                                    page.controller.move(from, to > from ? to + 1 : to) // qmllint disable unqualified
                            }
                        }
                    }
                }
            }
        }
    }

    PaymentMethodDetailsSheet {
        id: detailsSheet
        controller: page.controller
        canEdit: page.canEdit
        canDelete: page.canDelete
        refusals: [Refusals.of(page.permissions, "store.payment_method.edit"), Refusals.of(page.permissions, "store.payment_method.delete")]
    }

    AddPaymentMethodSheet {
        id: addSheet
        controller: page.controller
    }
}
