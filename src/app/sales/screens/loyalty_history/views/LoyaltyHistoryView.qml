import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// A customer's points movements, read-only.
CustomerHistoryPage {
    id: page

    required property LoyaltyHistoryController controller

    history: controller
    title: qsTr("loyalty_history")
    subtitle: "Points earned & redeemed"
    emptyTitle: "No History Yet"
    emptyHint: "Loyalty transactions will appear here"
    errorText: "Could not fetch loyalty history.\nPlease try again."
    badgeIcon: "star"
    rowDelegate: LoyaltyHistoryTile {
        required property int index
        width: ListView.view.width
        Component.onCompleted: page.paging.itemShown(index)
    }
}
