import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// The condition sheet: the expression and the blocks of either branch as JSON.
ColumnLayout {
    id: body
    property BlockEditSheet sheet: null
    property var host: null
    readonly property Item variableField: null
    spacing: 8

    SheetTextField {
        id: whenField
        objectName: "whenField"
        Layout.fillWidth: true
        placeholderText: qsTr("template_if_when")
        // The icons mirror in Arabic: the text keeps clear of them on either side.
        rightPadding: LayoutMirroring.enabled ? undefined : 44
        leftPadding: LayoutMirroring.enabled ? 44 : undefined
        text: body.sheet ? (body.sheet.values.when ?? "") : ""
        onTextChanged: if (body.sheet) body.sheet.setValue("when", text)
        ToolButton {
            objectName: "whenVariable"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            ToolTip.visible: hovered
            ToolTip.text: qsTr("template_add_variable")
            contentItem: AppIcon { name: "add_circle"; size: 20; color: Theme.primary }
            onClicked: body.host.requestVariable(whenField, text => body.sheet.setValue("when", text))
        }
    }
    Label { text: qsTr("template_if_then"); font.weight: Font.DemiBold }
    SheetTextArea {
        objectName: "thenField"
        Layout.fillWidth: true
        minimumLines: 8
        font.family: "monospace"
        text: body.sheet ? (body.sheet.values.then ?? "") : ""
        onTextChanged: if (body.sheet) body.sheet.setValue("then", text)
    }
    Label { text: qsTr("template_if_else"); font.weight: Font.DemiBold }
    SheetTextArea {
        objectName: "elseField"
        Layout.fillWidth: true
        minimumLines: 8
        font.family: "monospace"
        text: body.sheet ? (body.sheet.values["else"] ?? "") : ""
        onTextChanged: if (body.sheet) body.sheet.setValue("else", text)
    }
}
