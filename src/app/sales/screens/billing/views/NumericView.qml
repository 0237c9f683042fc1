import QtQuick
import QtQuick.Layouts
import Orvek

// The sales keypad: the entry display over five rows of keys, at most 249 wide and
// kept to the right. The rows share the height; keys shrink rather than overlap when
// the panel is short.
Item {
    id: keypad

    required property BillingController controller

    readonly property real columnWidth: Math.min(249, width)

    implicitWidth: 249
    implicitHeight: 48 + 8 + 5 * 50

    // The keys stand on the side of the operator column: on the right, or on the left
    // when the screen is mirrored.
    Item {
        anchors { top: parent.top; bottom: parent.bottom; right: parent.right }
        width: keypad.columnWidth

        ColumnLayout {
            anchors.fill: parent
            spacing: 0
            // Digits keep their usual order (7-8-9 on top, clear on the left) in
            // right-to-left languages too, as keypads and the entry display do everywhere.
            LayoutMirroring.enabled: false
            LayoutMirroring.childrenInherit: true

            KeypadDisplay {
                id: display
                Layout.fillWidth: true
                Layout.bottomMargin: 8
                controller: keypad.controller
            }

            Repeater {
                model: KeypadKeys.rows()
                delegate: Item {
                    id: keyRow
                    required property var modelData
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredHeight: 1
                    Row {
                        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                        spacing: 6
                        Repeater {
                            model: keyRow.modelData
                            delegate: KeypadButton {
                                required property string modelData
                                keyString: modelData
                                controller: keypad.controller
                                width: Math.max(0, Math.min(55, (keypad.columnWidth - 12) / 3))
                                height: Math.max(0, Math.min(45, keyRow.height - 5))
                            }
                        }
                    }
                }
            }
        }
    }
}
