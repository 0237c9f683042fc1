import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// The cut sheet: full or partial. A mode of another name shows no choice.
ColumnLayout {
    id: body
    property BlockEditSheet sheet: null
    property var host: null
    readonly property Item variableField: null
    readonly property var modes: ["full", "partial"]
    Label { text: qsTr("mode"); color: Theme.secondaryText }
    ComboBox {
        objectName: "modeField"
        Layout.fillWidth: true
        model: body.modes
        currentIndex: body.modes.indexOf(body.sheet ? (body.sheet.values.mode ?? "full") : "full")
        displayText: currentIndex < 0 ? "" : currentText
        onActivated: index => body.sheet.setValue("mode", body.modes[index])
    }
}
