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
        placeholderText: qsTr("template_data")
        text: body.sheet ? (body.sheet.values.data ?? "") : ""
        onTextChanged: if (body.sheet) body.sheet.setValue("data", text)
    }
    SheetNumberField { objectName: "sizeField"; placeholderText: qsTr("template_qr_size"); sheet: body.sheet; key: "size" }
}
