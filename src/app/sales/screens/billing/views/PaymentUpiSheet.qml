import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// The UPI QR code of the order's UPI line, with the payee and the amount; without
// a payee name and UPI id it asks for them in the settings.
Drawer {
    id: sheet

    property BillingController controller: null
    readonly property bool hasPayee: controller !== null && controller.payment.upi.upiPayeeName !== ""
                                     && controller.payment.upi.upiPayeeAddress !== ""

    edge: Qt.BottomEdge
    dragMargin: 0
    width: parent ? parent.width : 0
    height: Math.min(content.implicitHeight + 32, parent ? parent.height * 0.9 : 600)
    background: Rectangle { radius: 20; color: sheet.Material.dialogColor }

    Flickable {
        anchors.fill: parent
        anchors.margins: 16
        contentHeight: content.implicitHeight
        clip: true

        ColumnLayout {
            id: content
            width: parent.width
            spacing: 12

            Rectangle { Layout.alignment: Qt.AlignHCenter; width: 40; height: 4; radius: 2; color: Qt.rgba(0.5, 0.5, 0.5, 0.5) }

            Rectangle {
                visible: sheet.hasPayee
                Layout.alignment: Qt.AlignHCenter
                width: 232
                height: 232
                radius: 12
                color: "white"
                Image {
                    anchors.fill: parent
                    anchors.margins: 16
                    cache: false
                    source: sheet.hasPayee && sheet.controller.payment.upi.upiQrUrl !== ""
                            ? "image://upiqr/" + encodeURIComponent(sheet.controller.payment.upi.upiQrUrl) : ""
                    fillMode: Image.PreserveAspectFit
                }
            }
            Label {
                visible: sheet.hasPayee
                Layout.alignment: Qt.AlignHCenter
                text: sheet.controller ? sheet.controller.payment.upi.upiPayeeName : ""
                font.bold: true
            }
            Button {
                visible: sheet.hasPayee
                Layout.alignment: Qt.AlignHCenter
                flat: true
                text: (sheet.controller ? sheet.controller.payment.upi.upiPayeeAddress : "") + "  ⧉"
                onClicked: {
                    clipboardCopy.text = sheet.controller.payment.upi.upiPayeeAddress
                    clipboardCopy.selectAll()
                    clipboardCopy.copy()
                }
            }
            Label { visible: sheet.hasPayee; Layout.alignment: Qt.AlignHCenter; text: "Amount to Pay"; opacity: 0.7 }
            Label {
                visible: sheet.hasPayee
                Layout.alignment: Qt.AlignHCenter
                text: StoreFormat.current.moneyOfCents(sheet.controller ? sheet.controller.payment.upi.upiAmountCents : 0)
                font.pixelSize: 28
                font.bold: true
            }
            Label {
                visible: !sheet.hasPayee
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: qsTr("Please add UPI details in settings")
                color: Material.color(Material.Red)
            }
            Button {
                Layout.fillWidth: true
                text: qsTr("close")
                onClicked: sheet.close()
            }
        }
    }

    // Copies the UPI id: the clipboard is reached through a text editor.
    TextEdit { id: clipboardCopy; visible: false }
}
