import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// One input of the registration form, by its index: a text input, a choice
// (read-only, opening the choice sheet) or a one-time code typed into one field
// and kept digit by digit. Bound to the controller's value store; shows the
// controller's messages.
ColumnLayout {
    id: input

    property ZatcaIntegrationController controller: null
    property int inputIndex: -1
    readonly property var item: controller ? controller.input(inputIndex) : ({})
    readonly property string fieldId: item.id ?? ""
    readonly property string kind: item.kind ?? ""
    readonly property string label: item.label ?? ""
    readonly property string description: item.description ?? ""
    readonly property int maxLength: item.maxLength ?? 6
    readonly property int boxCount: Math.max(0, item.boxCount ?? 0)
    readonly property string placeholder: item.placeholder ?? ""
    readonly property var messages: controller?.messages ?? ({})
    readonly property string message: messages[fieldId] ?? ""

    signal choiceRequested(var input)
    signal infoRequested(string text)

    function keyOfBox(box) { return fieldId + "_" + box }
    function choose(text, value, labelText) {
        textField.text = text
        controller?.selectOption(fieldId, value, labelText)
    }

    Layout.fillWidth: true
    spacing: 4

    RowLayout {
        spacing: 2
        Label { text: input.label; font.weight: Font.DemiBold }
        Label { visible: input.item.required ?? false; text: "*"; color: "#D32F2F"; font.bold: true }
    }

    TextField {
        id: textField
        objectName: "input_" + input.fieldId
        visible: input.kind !== "otp_list"
        Layout.fillWidth: true
        readOnly: input.kind === "select"
        maximumLength: input.kind !== "select" && input.maxLength >= 1 ? input.maxLength : 32767
        placeholderText: input.placeholder !== "" ? input.placeholder
                                                  : AppTranslations.fillParams(input.kind === "select" ? qsTr("select_field") : qsTr("enter_field"),
                                                                               {field: input.label})
        // The icons stand at the end of the line, which is the left in Arabic: the
        // text keeps clear of them on that side.
        rightPadding: LayoutMirroring.enabled ? undefined : trailing.width + 8
        leftPadding: LayoutMirroring.enabled ? trailing.width + 8 : undefined
        Component.onCompleted: text = input.controller ? input.controller.valueText(input.fieldId) : ""
        onTextEdited: input.controller?.setValueText(input.fieldId, text)
        onTextChanged: if (input.kind === "select") input.controller?.setValueText(input.fieldId, text)
        TapHandler {
            enabled: input.kind === "select"
            onTapped: input.choiceRequested(input)
        }
        Row {
            id: trailing
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            ToolButton {
                visible: input.description !== ""
                contentItem: AppIcon { name: "info"; size: 18; color: Theme.secondaryText }
                onClicked: input.infoRequested(input.description)
            }
            AppIcon {
                visible: input.kind === "select"
                anchors.verticalCenter: parent.verticalCenter
                name: "dropdown"
                size: 20
                color: Theme.secondaryText
            }
        }
    }
    // The message's room is kept whether it shows or not: the fields below stay put.
    RowLayout {
        visible: input.kind !== "otp_list"
        Layout.fillWidth: true
        FieldMessage {
            objectName: input.kind !== "otp_list" ? "message_" + input.fieldId : ""
            text: input.message
        }
        Label {
            visible: input.kind !== "select" && input.maxLength >= 1
            text: StoreFormat.figure(textField.length) + "/" + StoreFormat.figure(input.maxLength)
            font.pixelSize: 12
            color: Theme.secondaryText
        }
    }

    // The code in one field, as on the other code screens: digit i is kept as box i.
    TextField {
        id: codeField
        objectName: "code_" + input.fieldId
        visible: input.kind === "otp_list"
        Layout.fillWidth: true
        inputMethodHints: Qt.ImhDigitsOnly
        maximumLength: input.boxCount * Math.max(1, input.maxLength)
        placeholderText: input.placeholder !== "" ? input.placeholder
                                                  : AppTranslations.fillParams(qsTr("enter_field_digits"),
                                                                               {field: input.label, count: StoreFormat.figure(input.boxCount)})
        rightPadding: codeInfo.visible ? codeInfo.width + 8 : 12
        // A code reads left to right in every language.
        LayoutMirroring.enabled: false
        horizontalAlignment: TextInput.AlignLeft
        Component.onCompleted: {
            if (input.kind !== "otp_list" || !input.controller)
                return
            let code = ""
            for (let box = 0; box < input.boxCount; ++box) {
                input.controller.ensureValue(input.keyOfBox(box))
                code += input.controller.valueText(input.keyOfBox(box))
            }
            text = code
        }
        onTextEdited: {
            if (!input.controller)
                return
            const step = Math.max(1, input.maxLength)
            for (let box = 0; box < input.boxCount; ++box)
                input.controller.setValueText(input.keyOfBox(box), text.substr(box * step, step))
        }
        ToolButton {
            id: codeInfo
            visible: input.description !== ""
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            contentItem: AppIcon { name: "info"; size: 18; color: Theme.secondaryText }
            onClicked: input.infoRequested(input.description)
        }
    }
    Label {
        objectName: "message_" + input.fieldId
        visible: input.kind === "otp_list" && text !== ""
        Layout.fillWidth: true
        // The first box's message says what the whole code lacks.
        text: {
            for (let box = 0; box < input.boxCount; ++box) {
                const message = input.messages[input.keyOfBox(box)] ?? ""
                if (message !== "")
                    return message
            }
            return ""
        }
        color: Theme.error
        font.pixelSize: 12
        wrapMode: Text.Wrap
    }
}
