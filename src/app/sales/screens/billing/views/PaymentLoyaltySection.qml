import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// The attached customer's membership, the points redeemed and the points the sale earns.
ColumnLayout {
    id: section

    property BillingController controller: null
    readonly property var membership: controller ? controller.customer.loyaltyMembership : undefined
    readonly property var customer: controller ? controller.customer.selectedCustomer : undefined
    spacing: 4

    component InfoRow: RowLayout {
        property string title
        property string value
        Layout.fillWidth: true
        Label { Layout.fillWidth: true; text: parent.title; opacity: 0.7 }
        Label { text: parent.value; font.bold: true }
    }

    Label { text: qsTr("loyalty_program"); font.bold: true; font.pixelSize: 16 }
    InfoRow { title: qsTr("member"); value: section.customer && section.customer.name ? section.customer.name : "-" }
    InfoRow { title: qsTr("id"); value: section.membership && section.membership.memberCode ? section.membership.memberCode : "-" }
    InfoRow {
        title: qsTr("current_balance")
        value: (section.membership ? section.membership.pointsBalance : 0) + " " + qsTr("pts")
    }
    InfoRow { title: qsTr("points_to_redeem"); value: section.controller ? section.controller.payment.pointsText : "" }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: earned.implicitHeight + 16
        radius: 8
        color: Qt.rgba(0.2, 0.7, 0.3, 0.15)
        RowLayout {
            id: earned
            anchors.fill: parent
            anchors.margins: 8
            Label { Layout.fillWidth: true; text: qsTr("earn_points_after_bill") }
            Label {
                text: "+" + (section.controller ? section.controller.customer.earnedPoints : 0) + " " + qsTr("pts")
                color: Material.color(Material.Green)
                font.bold: true
            }
        }
    }
    // Why the sale earns nothing, where that is known beforehand.
    Label {
        objectName: "loyaltyNotice"
        Layout.fillWidth: true
        wrapMode: Text.WordWrap
        opacity: 0.75
        visible: text.length > 0
        text: !section.membership ? qsTr("customer_has_no_membership")
            : !(section.controller?.customer.storeEarnsPoints ?? true) ? qsTr("store_has_no_earn_rule") : ""
    }
}
