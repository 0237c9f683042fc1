import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// One column of the row or table sheet: its place, its value (with a variable
// button), in a table its label, and its width and alignment.
Rectangle {
    id: card
    required property int index
    required property string valueText
    required property string widthText
    required property string align
    required property string label
    property SheetColumnsModel columns: null
    property var host: null
    property bool table: false
    readonly property var aligns: ["left", "center", "right"]

    implicitHeight: content.implicitHeight + 24
    radius: 8
    color: "transparent"
    border.color: Theme.border

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            Label {
                Layout.fillWidth: true
                text: AppTranslations.fillParams(qsTr("template_column_number"), {number: StoreFormat.current.figure(card.index + 1)})
                font.weight: Font.DemiBold
            }
            ToolButton {
                objectName: "columnUp"
                enabled: card.index >= 1
                ToolTip.visible: hovered
                ToolTip.text: qsTr("template_move_up")
                contentItem: AppIcon { name: "arrow_up"; size: 20; color: parent.enabled ? Theme.text : Theme.hint }
                onClicked: card.columns.move(card.index, -1)
            }
            ToolButton {
                objectName: "columnDown"
                enabled: card.columns && card.index < card.columns.count - 1
                ToolTip.visible: hovered
                ToolTip.text: qsTr("template_move_down")
                contentItem: AppIcon { name: "arrow_down"; size: 20; color: parent.enabled ? Theme.text : Theme.hint }
                onClicked: card.columns.move(card.index, 1)
            }
            ToolButton {
                objectName: "columnRemove"
                ToolTip.visible: hovered
                ToolTip.text: qsTr("template_remove_column")
                contentItem: AppIcon { name: "delete"; size: 20; color: Theme.error }
                onClicked: card.columns.remove(card.index)
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            TextField {
                objectName: "columnLabel"
                topPadding: 18
                Label { text: qsTr("template_column_label"); font.pixelSize: 11; color: Theme.secondaryText }
                visible: card.table
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                placeholderText: qsTr("template_column_label")
                selectByMouse: true
                Component.onCompleted: text = card.label
                onTextEdited: card.columns.setLabel(card.index, text)
            }
            SheetTextField {
                id: valueField
                objectName: "columnValue"
                topPadding: 18
                Label { text: qsTr("template_column_value"); font.pixelSize: 11; color: Theme.secondaryText }
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                placeholderText: qsTr("template_column_value")
                // The icons mirror in Arabic: the text keeps clear of them on either side.
                rightPadding: LayoutMirroring.enabled ? undefined : 44
                leftPadding: LayoutMirroring.enabled ? 44 : undefined
                Component.onCompleted: text = card.valueText
                onTextChanged: card.columns.setValueText(card.index, text)
                ToolButton {
                    objectName: "columnVariable"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("template_add_variable")
                    contentItem: AppIcon { name: "add_circle"; size: 20; color: Theme.primary }
                    onClicked: card.host.requestVariable(valueField, text => card.columns.setValueText(card.index, text))
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            TextField {
                objectName: "columnWidth"
                topPadding: 18
                Label { text: qsTr("template_column_width"); font.pixelSize: 11; color: Theme.secondaryText }
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                placeholderText: qsTr("template_column_width")
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                selectByMouse: true
                Component.onCompleted: text = card.widthText
                onTextEdited: card.columns.setWidthText(card.index, text)
            }
            ComboBox {
                objectName: "columnAlign"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                model: [qsTr("template_align_left"), qsTr("template_align_center"), qsTr("template_align_right")]
                currentIndex: card.aligns.indexOf(card.align)
                displayText: currentIndex < 0 ? qsTr("template_align") : currentText
                onActivated: index => card.columns.setAlign(card.index, card.aligns[index])
            }
        }
    }
}
