import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// A line's name, amount and price, with its price including tax and the subtotal,
// tax and total rows following what is typed. Closes with {name, quantity, price},
// or with nothing on Cancel.
Item {
    id: sheet
    property string title
    property string confirmLabel
    property var product
    property real taxRate: 0
    property string currencySymbol
    signal done(var result)

    implicitWidth: Math.min(420, parent ? parent.width : 420)
    implicitHeight: column.implicitHeight

    LineEditorForm { id: form }
    Component.onCompleted: if (sheet.product) form.load(sheet.product, sheet.taxRate)

    component FieldLabel: Label {
        font.pixelSize: 12
        color: Theme.secondaryText
    }

    component FigureRow: RowLayout {
        id: row
        property string label
        property string value
        property string symbol
        property bool strong: false
        Layout.fillWidth: true
        Label {
            Layout.fillWidth: true
            text: row.label
            font.bold: row.strong
        }
        Label {
            objectName: row.objectName + "Value"
            text: row.symbol + row.value
            font.bold: row.strong
            font.pixelSize: row.strong ? 22 : 14
        }
    }

    ColumnLayout {
        id: column
        width: Math.min(420, sheet.width)
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 8

        Label { text: sheet.title; font.bold: true; font.pixelSize: 18 }

        FieldLabel { text: qsTr("name") }
        TextField {
            objectName: "nameField"
            Layout.fillWidth: true
            text: form.name
            onTextEdited: form.name = text
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            ColumnLayout {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                spacing: 2
                FieldLabel { text: form.weighed ? qsTr("weight") : qsTr("qty") }
                TextField {
                    objectName: "amountField"
                    Layout.fillWidth: true
                    text: form.amountText
                    inputMethodHints: form.weighed ? Qt.ImhFormattedNumbersOnly : Qt.ImhDigitsOnly
                    onTextEdited: form.amountText = text
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                spacing: 2
                FieldLabel { text: qsTr("price") }
                TextField {
                    objectName: "priceField"
                    Layout.fillWidth: true
                    text: form.priceText
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    onTextEdited: form.priceText = text
                }
            }
        }

        FieldLabel { text: qsTr("price_plus_tax") }
        TextField {
            objectName: "grossField"
            Layout.fillWidth: true
            text: form.grossText
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            onTextEdited: form.grossText = text
        }

        FigureRow { objectName: "subtotalRow"; label: qsTr("subtotal"); value: form.subtotalText; symbol: sheet.currencySymbol }
        FigureRow { objectName: "taxRow"; label: qsTr("tax"); value: form.taxText; symbol: sheet.currencySymbol }
        FigureRow { objectName: "totalRow"; label: qsTr("total"); value: form.totalText; symbol: sheet.currencySymbol; strong: true }

        FieldMessage {
            objectName: "problem"
            text: form.problem
            font.pixelSize: 14
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            Button { flat: true; text: qsTr("cancel"); onClicked: sheet.done(undefined) }
            Button {
                objectName: "confirmButton"
                highlighted: true
                text: AppTranslations.controlText(sheet.confirmLabel)
                onClicked: {
                    const answer = form.confirm()
                    if (answer !== undefined)
                        sheet.done(answer)
                }
            }
        }
    }
}
