import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// In refund mode, in place of the bottom panel: drop the refund and go back, or go
// on to the payment screen once a line is picked for refund.
Pane {
    id: bar
    required property BillingController controller
    padding: 8
    implicitHeight: 72

    RowLayout {
        anchors.fill: parent
        spacing: 8

        Button {
            objectName: "refundCancelButton"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            text: qsTr("cancel")
            Material.background: AppColors.grey600
            Material.foreground: "white"
            enabled: !(bar.controller?.actions?.isOrderActionRunning ?? false)
            onClicked: bar.controller.actions.requestBack()
        }
        Button {
            objectName: "refundButton"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            text: qsTr("refund")
            highlighted: true
            enabled: bar.controller?.refund?.hasRefundItems ?? false
            onClicked: bar.controller.checkout.start()
        }
    }
}
