import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// The reason of a refund, picked from the controller's list in a bottom sheet.
ColumnLayout {
    id: reason

    property BillingController controller: null
    spacing: 6

    Label { text: qsTr("select_refund_reason"); font.bold: true }
    TextField {
        objectName: "refundReasonField"
        Layout.fillWidth: true
        readOnly: true
        placeholderText: qsTr("reason_for_refund")
        text: reason.controller ? reason.controller.payment.refundReason : ""
        // The icons mirror in Arabic: the text keeps clear of them on either side.
        rightPadding: LayoutMirroring.enabled ? undefined : 36
        leftPadding: LayoutMirroring.enabled ? 36 : undefined
        AppIcon { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; name: "dropdown" }
        TapHandler { onTapped: sheet.open() }
    }

    Drawer {
        id: sheet
        objectName: "refundReasonSheet"
        edge: Qt.BottomEdge
        dragMargin: 0
        width: reason.Window.width
        height: Math.min(sheetColumn.implicitHeight + 24, reason.Window.height * 0.8)
        ColumnLayout {
            id: sheetColumn
            anchors.fill: parent
            anchors.margins: 12
            Label { text: qsTr("select_refund_reason"); font.bold: true }
            Repeater {
                model: reason.controller ? reason.controller.payment.refundReasons : []
                delegate: ItemDelegate {
                    required property string modelData
                    required property int index
                    objectName: "refundReason" + index
                    Layout.fillWidth: true
                    contentItem: RowLayout {
                        AppIcon {
                            name: "check"
                            opacity: reason.controller && reason.controller.payment.refundReason === modelData ? 1 : 0.15
                            color: Material.primary
                        }
                        Label { Layout.fillWidth: true; text: modelData }
                    }
                    onClicked: {
                        reason.controller.payment.refundReason = modelData
                        sheet.close()
                    }
                }
            }
        }
    }
}
