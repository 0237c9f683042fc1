import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// The repeat sheet: the list to repeat over and the blocks of each element.
ColumnLayout {
    id: body
    property BlockEditSheet sheet: null
    property var host: null
    readonly property Item variableField: null
    spacing: 8

    SheetTextField {
        id: pathField
        objectName: "pathField"
        Layout.fillWidth: true
        placeholderText: qsTr("template_repeat_from")
        // The icons mirror in Arabic: the text keeps clear of them on either side.
        rightPadding: LayoutMirroring.enabled ? undefined : 44
        leftPadding: LayoutMirroring.enabled ? 44 : undefined
        text: body.sheet ? (body.sheet.values.path ?? "") : ""
        onTextChanged: if (body.sheet) body.sheet.setValue("path", text)
        ToolButton {
            objectName: "pathVariable"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            ToolTip.visible: hovered
            ToolTip.text: qsTr("template_add_variable")
            contentItem: AppIcon { name: "plus"; size: 20; color: Theme.primary }
            onClicked: body.host.requestVariable(pathField, text => body.sheet.setValue("path", text))
        }
    }
    Label { text: qsTr("template_repeat_each"); font.weight: Font.DemiBold }
    SheetTextArea {
        objectName: "eachField"
        Layout.fillWidth: true
        minimumLines: 8
        font.family: "monospace"
        text: body.sheet ? (body.sheet.values.body ?? "") : ""
        onTextChanged: if (body.sheet) body.sheet.setValue("body", text)
    }
}
