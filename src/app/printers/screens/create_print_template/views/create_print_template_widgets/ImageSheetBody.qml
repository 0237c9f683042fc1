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
        placeholderText: qsTr("template_image_data")
        text: body.sheet ? (body.sheet.values.data ?? "") : ""
        onTextChanged: if (body.sheet) body.sheet.setValue("data", text)
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 12
        SheetNumberField { objectName: "widthField"; placeholderText: qsTr("template_width_px"); sheet: body.sheet; key: "width" }
        SheetNumberField { objectName: "heightField"; placeholderText: qsTr("template_height_px"); sheet: body.sheet; key: "height" }
    }
}
