import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// One input of the registration form, by its index: a text input, a choice
// (read-only, opening the choice sheet) or a column of one-time-password
// boxes. Bound to the controller's value store; shows the controller's messages.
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
                                                  : (input.kind === "select" ? "Select " : "Enter ") + input.label
        rightPadding: trailing.width + 8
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
    RowLayout {
        visible: input.kind !== "otp_list" && (input.message !== "" || (input.kind !== "select" && input.maxLength >= 1))
        Layout.fillWidth: true
        Label {
            objectName: "message_" + input.fieldId
            Layout.fillWidth: true
            text: input.message
            color: Theme.error
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }
        Label {
            visible: input.kind !== "select" && input.maxLength >= 1
            text: textField.length + "/" + input.maxLength
            font.pixelSize: 12
            color: Theme.secondaryText
        }
    }

    Repeater {
        id: boxes
        model: input.kind === "otp_list" ? input.boxCount : 0
        delegate: ColumnLayout {
            id: box
            required property int index
            readonly property string key: input.keyOfBox(index)
            readonly property string message: input.messages[box.key] ?? ""
            Layout.fillWidth: true
            spacing: 2
            TextField {
                id: boxField
                objectName: "box_" + box.key
                Layout.fillWidth: true
                inputMethodHints: Qt.ImhPreferNumbers
                maximumLength: input.maxLength >= 1 ? input.maxLength : 32767
                placeholderText: input.placeholder !== "" ? input.placeholder
                                                          : "Enter " + input.label + " " + (box.index + 1)
                rightPadding: boxInfo.visible ? boxInfo.width + 8 : 12
                Component.onCompleted: {
                    input.controller?.ensureValue(box.key)
                    text = input.controller ? input.controller.valueText(box.key) : ""
                }
                onTextEdited: input.controller?.setValueText(box.key, text)
                ToolButton {
                    id: boxInfo
                    visible: box.index === 0 && input.description !== ""
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    contentItem: AppIcon { name: "info"; size: 18; color: Theme.secondaryText }
                    onClicked: input.infoRequested(input.description)
                }
            }
            Label {
                objectName: "message_" + box.key
                visible: box.message !== ""
                text: box.message
                color: Theme.error
                font.pixelSize: 12
            }
        }
    }
}
