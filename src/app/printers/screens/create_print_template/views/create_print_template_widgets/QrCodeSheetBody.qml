import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// The QR code sheet: data and size.
ColumnLayout {
    id: body
    property BlockEditSheet sheet: null
    property var host: null
    readonly property Item variableField: dataField
    function insertVariable() { host.requestVariable(dataField, text => sheet.setValue("data", text)) }
    spacing: 12

    SheetTextField {
        id: dataField
        objectName: "dataField"
        Layout.fillWidth: true
        placeholderText: "Data"
        text: body.sheet ? (body.sheet.values.data ?? "") : ""
        onTextChanged: if (body.sheet) body.sheet.setValue("data", text)
    }
    SheetNumberField { objectName: "sizeField"; placeholderText: "Size (1-12)"; sheet: body.sheet; key: "size" }
}
