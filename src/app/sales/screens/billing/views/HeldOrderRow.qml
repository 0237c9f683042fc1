import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// One held order of the sheet: its number, when it was held, its customer and its total;
// one that another terminal has open says so (a tap is then refused with the reason).
ItemDelegate {
    id: row
    required property var modelData
    required property int index
    property BillingController controller: null
    signal picked(string id)

    readonly property string customerId: modelData.customerId ?? ""
    readonly property string customerName: (controller?.customer.customerNames ?? {})[customerId] ?? ""

    Component.onCompleted: if (customerId.length && controller) controller.customer.requestName(customerId)
    onClicked: picked(modelData.id)
    opacity: (modelData.openElsewhere ?? false) ? 0.6 : 1

    contentItem: RowLayout {
        spacing: 12
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                Layout.fillWidth: true
                elide: Text.ElideRight
                font.bold: true
                color: Theme.text
                text: row.modelData.orderNumber.length ? qsTr("order") + " :" + StoreFormat.current.figure(row.modelData.orderNumber)
                                                       : qsTr("held_order")
            }
            Label {
                Layout.fillWidth: true
                elide: Text.ElideRight
                font.pixelSize: 12
                color: Theme.secondaryText
                text: row.modelData.createdAt ? StoreFormat.current.dateTime(row.modelData.createdAt) : ""
            }
            Label {
                objectName: "heldOrderOpenElsewhere"
                visible: row.modelData.openElsewhere ?? false
                Layout.fillWidth: true
                elide: Text.ElideRight
                font.pixelSize: 12
                color: Theme.error
                text: qsTr("held_order_open_elsewhere")
            }
            Label {
                visible: row.customerName.trim().length > 0
                Layout.fillWidth: true
                elide: Text.ElideRight
                font.pixelSize: 12
                color: Theme.secondaryText
                text: qsTr("customer") + ": " + row.customerName
            }
        }
        Label {
            font.bold: true
            color: Theme.text
            text: StoreFormat.current.moneyOfCents(row.modelData.grandTotalCents ?? 0)
        }
    }

    Rectangle {
        visible: row.index > 0
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 1
        color: Theme.border
    }
}
