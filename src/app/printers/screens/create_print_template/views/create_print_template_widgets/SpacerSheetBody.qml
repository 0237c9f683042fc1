import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// The spacer sheet: how many empty lines.
ColumnLayout {
    id: body
    property BlockEditSheet sheet: null
    property var host: null
    readonly property Item variableField: null
    SheetNumberField { objectName: "linesField"; placeholderText: qsTr("template_lines"); sheet: body.sheet; key: "lines" }
}
