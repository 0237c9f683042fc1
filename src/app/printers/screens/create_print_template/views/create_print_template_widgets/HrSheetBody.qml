import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// The divider sheet: its weight and the character it is drawn with.
ColumnLayout {
    id: body
    property BlockEditSheet sheet: null
    property var host: null
    readonly property Item variableField: null
    readonly property string weight: sheet ? (sheet.values.weight ?? "normal") : "normal"
    spacing: 8

    Label { text: qsTr("template_line_weight"); font.weight: Font.DemiBold }
    RowLayout {
        Repeater {
            model: [{ label: qsTr("template_thin"), value: "thin" }, { label: qsTr("template_normal"), value: "normal" },
                    { label: qsTr("template_thick"), value: "thick" }]
            delegate: RadioButton {
                required property var modelData
                objectName: "weight_" + modelData.value
                text: modelData.label
                checked: body.weight === modelData.value
                onClicked: body.sheet.setValue("weight", modelData.value)
            }
        }
    }
    TextField {
        objectName: "charField"
        Layout.fillWidth: true
        placeholderText: qsTr("template_character")
        maximumLength: 1
        // Set once: an emptied field stands for "-" without showing it.
        Component.onCompleted: text = body.sheet ? (body.sheet.values["char"] ?? "-") : "-"
        onTextEdited: body.sheet.setValue("char", TemplateWidgets.dividerChar(text))
    }
}
