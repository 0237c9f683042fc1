import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// A customer's bills and refunds; a tap opens the bill.
CustomerHistoryPage {
    id: page

    required property CustomerBillsHistoryController controller

    history: controller
    title: qsTr("bills_history")
    subtitle: "Complete purchase and transaction history"
    emptyTitle: "No Bills Yet"
    emptyHint: "Customer purchase history will appear here"
    errorText: "Could not fetch bill history.\nPlease try again."
    badgeIcon: "receipt"
    rowDelegate: BillHistoryTile {
        required property int index
        width: ListView.view.width
        onOpened: page.controller.openBill(index)
        Component.onCompleted: page.paging.itemShown(index)
    }
}
