import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// One payment line: its amount (the points on a points line) and the values its
// method collects. Editable inputs keep what is typed; read-only ones follow the
// controller (the change of a cash line).
Pane {
    id: card

    property BillingController controller: null
    property int lineIndex: 0
    readonly property var line: controller && lineIndex < controller.payment.paymentLines.length
                                ? controller.payment.paymentLines[lineIndex] : null

    function problem(key) {
        if (!controller)
            return ""
        const problems = controller.payment.fieldProblems
        for (let i = 0; i < problems.length; ++i)
            if (problems[i].line === lineIndex && problems[i].key === key)
                return problems[i].message
        return ""
    }

    Material.elevation: 1
    padding: 12

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            Label {
                objectName: "methodLabel"
                Layout.fillWidth: true
                // At the start of the line in either direction, whatever the label's script.
                horizontalAlignment: Text.AlignLeft
                text: card.line ? card.line.label : ""
                font.bold: true
                color: Theme.primary
                elide: Text.ElideRight
            }
            // A payment of the bill being edited: the edit asks only for what is left.
            Label {
                objectName: "paidBeforeChip"
                visible: card.line ? card.line.paidBefore : false
                text: qsTr("paid_before")
                font.pixelSize: 11
                color: "white"
                leftPadding: 8
                rightPadding: 8
                topPadding: 2
                bottomPadding: 2
                background: Rectangle { radius: height / 2; color: "#2E7D32" }
            }
            ToolButton {
                contentItem: AppIcon { name: "close"; color: Material.color(Material.Red) }
                onClicked: card.controller.payment.removePaymentLine(card.lineIndex)
            }
        }

        Label {
            text: qsTr("amount")
            font.pixelSize: 12
            color: Theme.secondaryText
        }
        TextField {
            id: amountField
            objectName: "amountField"
            Layout.fillWidth: true
            placeholderText: qsTr("amount")
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            // The points input shows the redeemed points as the controller sets them.
            text: card.line && card.line.isPoints ? StoreFormat.figure(card.controller.payment.pointsText) : ""
            Component.onCompleted: if (card.line && !card.line.isPoints) text = StoreFormat.figure(card.line.amountText)
            onTextEdited: card.controller.payment.updatePaymentAmountText(card.lineIndex, text)
        }
        Label {
            visible: text !== ""
            text: card.problem("amount")
            color: Material.color(Material.Red)
        }

        Repeater {
            model: card.line ? card.line.fields.length : 0
            delegate: ColumnLayout {
                id: fieldBox
                required property int index
                readonly property var field: card.line && index < card.line.fields.length ? card.line.fields[index] : null
                Layout.fillWidth: true
                spacing: 2
                Label {
                    text: fieldBox.field ? fieldBox.field.label : ""
                    font.pixelSize: 12
                    color: Theme.secondaryText
                }
                TextField {
                    objectName: "paymentField:" + (fieldBox.field ? fieldBox.field.key : "")
                    Layout.fillWidth: true
                    placeholderText: fieldBox.field ? fieldBox.field.label : ""
                    readOnly: fieldBox.field !== null && fieldBox.field.readonly
                    maximumLength: fieldBox.field ? fieldBox.field.maxLength : 32767
                    inputMethodHints: fieldBox.field && fieldBox.field.isAmount ? Qt.ImhFormattedNumbersOnly : Qt.ImhNone
                    // A read-only value always shows the controller's; an editable one keeps what is typed.
                    text: readOnly && fieldBox.field ? fieldBox.field.value : ""
                    Component.onCompleted: if (!readOnly && fieldBox.field) text = fieldBox.field.value
                    onTextEdited: {
                        const key = fieldBox.field.key
                        if (fieldBox.field.isAmount) {
                            const number = Number(text)
                            card.controller.payment.updatePaymentLineMetadata(card.lineIndex, key, isNaN(number) ? 0.0 : number)
                        } else {
                            card.controller.payment.updatePaymentLineMetadata(card.lineIndex, key, text)
                        }
                    }
                }
                Label {
                    visible: text !== ""
                    text: fieldBox.field ? card.problem(fieldBox.field.key) : ""
                    color: Material.color(Material.Red)
                }
            }
        }
    }
}
