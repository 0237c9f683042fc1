import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// The note of one order line, typed or built from the preset chips.
Dialog {
    id: dialog

    required property BillingController controller
    property int lineIndex: -1

    readonly property var presets: [
        qsTr("less_spicy"), qsTr("extra_spicy"), qsTr("no_onion"), qsTr("no_garlic"), qsTr("no_cheese"),
        qsTr("extra_cheese"), qsTr("sauce_on_side"), qsTr("no_ice"), qsTr("no_sugar"), qsTr("takeaway"),
        qsTr("cut_1_2")]

    function openFor(index, note) {
        lineIndex = index
        field.text = note
        open()
        field.forceActiveFocus()
        field.cursorPosition = field.length
    }

    anchors.centerIn: Overlay.overlay
    width: Math.min(400, Overlay.overlay ? Overlay.overlay.width - 32 : 400)
    modal: true
    title: qsTr("product_note")

    ColumnLayout {
        anchors.fill: parent
        spacing: 8
        TextArea {
            id: field
            objectName: "noteField"
            Layout.fillWidth: true
            Layout.maximumHeight: 80
            wrapMode: TextEdit.Wrap
            placeholderText: qsTr("type_note_hint")
        }
        Label {
            text: qsTr("quick_options")
            font.pixelSize: 12
            color: Theme.hint
        }
        Flickable {
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(150, chips.height)
            contentHeight: chips.height
            clip: true
            Flow {
                id: chips
                width: parent.width
                spacing: 8
                Repeater {
                    model: dialog.presets
                    delegate: Button {
                        required property string modelData
                        text: AppTranslations.controlText(modelData)
                        flat: true
                        topInset: 0
                        bottomInset: 1
                        onClicked: {
                            field.text = OrderLineFigures.withPreset(field.text, modelData)
                            field.cursorPosition = field.length
                        }
                    }
                }
            }
        }
    }

    footer: DialogButtonBox {
        Button {
            text: qsTr("cancel")
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
        Button {
            text: qsTr("save")
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
    }

    onAccepted: {
        controller?.edits.updateProductNote(lineIndex, field.text)
    }
}
