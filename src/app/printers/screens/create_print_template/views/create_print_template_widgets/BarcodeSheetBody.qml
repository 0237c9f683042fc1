import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// The barcode sheet: symbology, data, human-readable text and size.
ColumnLayout {
    id: body
    property BlockEditSheet sheet: null
    property var host: null
    readonly property Item variableField: dataField
    function insertVariable() { host.requestVariable(dataField, text => sheet.setValue("data", text)) }
    readonly property var formats: ["CODE128", "EAN13", "EAN8", "UPC-A", "UPC-E", "ITF"]
    spacing: 12

    Label { text: qsTr("template_format"); color: Theme.secondaryText }
    ComboBox {
        objectName: "formatField"
        Layout.fillWidth: true
        model: body.formats
        currentIndex: Math.max(0, body.formats.indexOf(body.sheet ? (body.sheet.values.format ?? "CODE128") : "CODE128"))
        onActivated: index => body.sheet.setValue("format", body.formats[index])
    }
    SheetTextField {
        id: dataField
        objectName: "dataField"
        Layout.fillWidth: true
        placeholderText: qsTr("template_data")
        text: body.sheet ? (body.sheet.values.data ?? "") : ""
        onTextChanged: if (body.sheet) body.sheet.setValue("data", text)
    }
    SwitchDelegate {
        objectName: "hriSwitch"
        Layout.fillWidth: true
        text: qsTr("template_show_hri")
        checked: body.sheet ? (body.sheet.values.hri ?? false) : false
        onToggled: body.sheet.setValue("hri", checked)
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 12
        SheetNumberField { objectName: "moduleWidthField"; placeholderText: qsTr("template_module_width"); sheet: body.sheet; key: "width" }
        SheetNumberField { objectName: "heightField"; placeholderText: qsTr("template_height_dots"); sheet: body.sheet; key: "height" }
    }
}
