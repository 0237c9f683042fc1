import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// The image sheet: the picture's data, path or placeholder and its size.
ColumnLayout {
    id: body
    property BlockEditSheet sheet: null
    property var host: null
    readonly property Item variableField: dataField
    function insertVariable() { host.requestVariable(dataField, text => sheet.setValue("data", text)) }
    spacing: 12

    SheetTextArea {
        id: dataField
        objectName: "dataField"
        Layout.fillWidth: true
        minimumLines: 4
        placeholderText: "Base64 data (or path/placeholder)"
        text: body.sheet ? (body.sheet.values.data ?? "") : ""
        onTextChanged: if (body.sheet) body.sheet.setValue("data", text)
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 12
        SheetNumberField { objectName: "widthField"; placeholderText: "Width (px)"; sheet: body.sheet; key: "width" }
        SheetNumberField { objectName: "heightField"; placeholderText: "Height (px)"; sheet: body.sheet; key: "height" }
    }
}
