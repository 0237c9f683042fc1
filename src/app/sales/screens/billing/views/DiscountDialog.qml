import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// The order's bill discount: a value read as a percentage of the subtotal or as an
// amount. The order's discount part checks and applies it; the dialog stays open when
// it refuses the value. Closes with nothing.
Item {
    id: dialog
    objectName: "discountDialog"
    property OrderDiscount discount: null
    property bool hasDiscount: false
    property bool percentage: true
    signal done(var result)

    implicitWidth: Math.min(400, parent ? parent.width : 400)
    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column
        width: Math.min(400, dialog.width)
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 10

        Label { text: qsTr("apply_discount"); font.bold: true; font.pixelSize: 18 }

        TextField {
            id: valueField
            objectName: "discountValue"
            Layout.fillWidth: true
            placeholderText: qsTr("enter_discount_value")
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            focus: true
            // Digits, one point and at most two decimals, in the screen's digits as the
            // rest of its figures (typed in ASCII, they are shown so as they come).
            validator: RegularExpressionValidator {
                regularExpression: /[0-9٠-٩]+[.٫]?[0-9٠-٩]{0,2}/
            }
            onTextEdited: {
                const shown = StoreFormat.current.figure(text)
                if (shown !== text) {
                    const at = cursorPosition
                    text = shown
                    cursorPosition = at
                }
            }
            Component.onCompleted: forceActiveFocus()
        }

        RowLayout {
            Layout.fillWidth: true
            RadioButton {
                objectName: "percentageOption"
                text: qsTr("percentage")
                checked: dialog.percentage
                onClicked: dialog.percentage = true
            }
            RadioButton {
                objectName: "amountOption"
                text: qsTr("amount")
                checked: !dialog.percentage
                onClicked: dialog.percentage = false
            }
        }

        Button {
            Layout.fillWidth: true
            visible: dialog.hasDiscount
            flat: true
            text: qsTr("remove_discount")
            onClicked: {
                dialog.discount.remove()
                dialog.done(undefined)
            }
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            Button { flat: true; text: qsTr("cancel"); onClicked: dialog.done(undefined) }
            Button {
                objectName: "applyDiscountButton"
                text: qsTr("apply")
                onClicked: {
                    if (dialog.discount.applyEntry(dialog.percentage, valueField.text))
                        dialog.done(undefined)
                }
            }
        }
    }
}
