import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// Price and quantity of a product sold at a price set at the till; closes with
// {price, quantity}, or with nothing on Cancel.
Item {
    id: sheet
    property string title
    property string confirmLabel
    property var product
    signal done(var result)

    implicitWidth: Math.min(400, parent ? parent.width : 400)
    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column
        width: Math.min(400, sheet.width)
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 10

        Label { text: sheet.title; font.bold: true; font.pixelSize: 18 }
        Label { text: sheet.product ? sheet.product.name : ""; opacity: 0.7 }

        TextField {
            id: priceField
            Layout.fillWidth: true
            placeholderText: qsTr("price")
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            validator: DoubleValidator { bottom: 0; decimals: 2; notation: DoubleValidator.StandardNotation }
        }
        TextField {
            id: quantityField
            Layout.fillWidth: true
            text: "1"
            placeholderText: qsTr("quantity")
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            validator: DoubleValidator { bottom: 0; decimals: 3; notation: DoubleValidator.StandardNotation }
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            Button { flat: true; text: qsTr("Cancel"); onClicked: sheet.done(undefined) }
            Button {
                text: sheet.confirmLabel
                enabled: priceField.acceptableInput && quantityField.acceptableInput
                         && Number(quantityField.text) > 0
                onClicked: sheet.done({ price: Number(priceField.text), quantity: Number(quantityField.text) })
            }
        }
    }
}
