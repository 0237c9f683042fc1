import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// The order's kitchen note, typed or built from the presets.
Dialog {
    id: dialog
    objectName: "orderNoteDialog"
    property BillingController controller: null

    function openFor(billing) {
        controller = billing
        field.text = billing?.lines?.kotNote ?? ""
        open()
        field.forceActiveFocus()
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(460, (parent ? parent.width : 460) - 32)
    modal: true
    title: qsTr("kot_note")

    contentItem: Flickable {
        implicitHeight: Math.min(content.implicitHeight, (dialog.parent ? dialog.parent.height : 600) * 0.6)
        contentHeight: content.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: content
            width: parent.width
            spacing: 8

            TextArea {
                id: field
                objectName: "orderNoteField"
                Layout.fillWidth: true
                // At most two lines tall; longer text scrolls inside.
                Layout.maximumHeight: font.pixelSize * 2 * 1.4 + topPadding + bottomPadding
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
                Layout.preferredHeight: Math.min(150, presets.implicitHeight)
                contentHeight: presets.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds

                Flow {
                    id: presets
                    width: parent.width
                    spacing: 8
                    Repeater {
                        model: dialog.controller?.frame?.orderNoteSuggestions ?? []
                        delegate: Button {
                            required property string modelData
                            text: AppTranslations.controlText(modelData)
                            flat: true
                            font.pixelSize: 12
                            topInset: 1
                            bottomInset: 0
                            background: Rectangle {
                                radius: height / 2
                                color: AppColors.withAlpha(Theme.primary, 0.1)
                                border.color: AppColors.withAlpha(Theme.primary, 0.35)
                            }
                            onClicked: {
                                field.text = dialog.controller.frame.withNotePreset(field.text, modelData)
                                field.cursorPosition = field.text.length
                            }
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
            objectName: "orderNoteSave"
            text: qsTr("save")
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
    }

    onAccepted: {
        // The note as typed, untrimmed.
        controller?.edits.updateKOTNote(field.text)
    }
}
