import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// The raw sheet: printer bytes in hexadecimal.
ColumnLayout {
    id: body
    property BlockEditSheet sheet: null
    property var host: null
    readonly property Item variableField: null

    SheetTextArea {
        objectName: "hexField"
        Layout.fillWidth: true
        minimumLines: 4
        placeholderText: qsTr("template_raw_hex")
        text: body.sheet ? (body.sheet.values.hex ?? "") : ""
        onTextChanged: if (body.sheet) body.sheet.setValue("hex", text)
    }
}
