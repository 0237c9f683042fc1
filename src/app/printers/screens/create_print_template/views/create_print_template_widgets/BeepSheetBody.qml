import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// The beep sheet: how many times.
ColumnLayout {
    id: body
    property BlockEditSheet sheet: null
    property var host: null
    readonly property Item variableField: null
    SheetNumberField {
        objectName: "timesField"
        placeholderText: qsTr("template_times")
        sheet: body.sheet
        key: "times"
    }
}
