import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// The text sheet: the text, its alignment and bold.
ColumnLayout {
    id: body
    property BlockEditSheet sheet: null
    property var host: null
    readonly property Item variableField: textField
    function insertVariable() { host.requestVariable(textField, text => sheet.setValue("text", text)) }
    readonly property var values: sheet ? sheet.values : ({})

    spacing: 12
    SheetTextArea {
        id: textField
        objectName: "textField"
        Layout.fillWidth: true
        placeholderText: qsTr("template_text")
        text: body.values.text ?? ""
        onTextChanged: if (body.sheet) body.sheet.setValue("text", text)
    }
    RowLayout {
        Layout.fillWidth: true
        SegmentedAlign {
            objectName: "textAlign"
            align: body.values.align ?? "left"
            onAlignPicked: align => body.sheet.setValue("align", align)
        }
        Item { Layout.fillWidth: true }
        BoldSegment {
            bold: body.values.bold ?? false
            onBoldToggled: bold => body.sheet.setValue("bold", bold)
        }
    }
}
