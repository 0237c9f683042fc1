import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// The operator column: "*", "-", "+" and "=" under the view button. Narrow, the
// button switches between catalogue and keypad; beside the catalogue on a mid-width
// screen it shows or hides the keypad; on the desk layout there is none.
ColumnLayout {
    id: column
    required property BillingController controller
    property bool besideCatalogue: false
    property bool desktop: false
    spacing: 0
    // A column of its own width beside whatever fills the row.
    Layout.fillWidth: false

    readonly property SalesScreenFrame frame: controller?.frame ?? null
    readonly property bool keypadShown: frame?.isNumericViewVisible ?? true

    Item { Layout.preferredHeight: 10 }
    Item {
        Layout.fillWidth: true
        Layout.minimumHeight: 37
        Layout.preferredHeight: viewButton.implicitHeight

        IconButton {
            id: viewButton
            objectName: "viewSwitchButton"
            anchors.right: parent.right
            visible: !column.desktop
            color: "#2E7D32"
            icon: !column.besideCatalogue ? (column.frame?.nextViewIcon ?? "catalogue")
                                          : column.keypadShown ? "catalogue" : "dialpad"
            tooltip: !column.besideCatalogue ? qsTr("change_view")
                                             : column.keypadShown ? qsTr("show_catalogue") : qsTr("show_keypad")
            action: function () {
                if (column.besideCatalogue)
                    column.frame.toggleNumericView()
                else
                    column.frame.cycleView()
            }
        }
    }
    Item { Layout.preferredHeight: 10 }

    Column {
        id: keys
        Layout.fillWidth: true
        Layout.fillHeight: true

        Repeater {
            model: ["*", "-", "+", "="]
            delegate: Button {
                required property string modelData
                objectName: "operatorKey" + modelData
                width: keys.width
                // "=" takes two shares of the height, the others one.
                height: keys.height * (modelData === "=" ? 2 : 1) / 5
                topInset: 2
                bottomInset: 2
                text: modelData
                font.pixelSize: 22
                font.bold: true
                readonly property bool isEquals: modelData === "="
                contentItem: Text {
                    text: parent.text
                    font: parent.font
                    color: parent.isEquals ? Theme.onPrimary : Theme.text
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    radius: 8
                    color: parent.isEquals ? Theme.primary : AppColors.withAlpha(Theme.text, parent.down ? 0.16 : 0.08)
                }
                onClicked: column.controller?.keypad?.onButtonPressed(modelData)
                ToolTip.visible: hovered
                ToolTip.delay: 400
                ToolTip.text: KeypadKeys.tooltip(modelData, column.controller?.keypad.keyTooltips ?? ({}))
            }
        }
    }
}
