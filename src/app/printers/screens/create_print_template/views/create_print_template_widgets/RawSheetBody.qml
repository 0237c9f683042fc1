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
        placeholderText: "Hex bytes (e.g., 1B 40)"
        text: body.sheet ? (body.sheet.values.hex ?? "") : ""
        onTextChanged: if (body.sheet) body.sheet.setValue("hex", text)
    }
}
