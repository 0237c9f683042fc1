import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// One block of the layout at a glance: its number and type, its actions, and a
// summary of what it holds. Tapping selects it; the selected tile can be edited.
Rectangle {
    id: tile
    required property int index
    required property string blockType
    required property string headline
    required property string mono
    required property var lines
    required property var cells
    required property bool hidden
    property bool selected: false
    property int blockCount: 0
    // The kinds of block in the screens' language; a kind not named here shows as the layout writes it.
    readonly property var typeNames: ({
        "text": qsTr("template_block_text"), "row": qsTr("template_block_row"), "table": qsTr("template_block_table"),
        "barcode": qsTr("template_block_barcode"), "qrcode": qsTr("template_block_qrcode"),
        "image": qsTr("template_block_image"), "hr": qsTr("template_block_hr"), "spacer": qsTr("template_block_spacer"),
        "cut": qsTr("template_block_cut"), "cashdrawer": qsTr("template_block_cashdrawer"),
        "beep": qsTr("template_block_beep"), "raw": qsTr("template_block_raw"), "if": qsTr("template_block_if"),
        "repeat": qsTr("template_block_repeat")
    })

    signal tapped()
    signal editRequested()
    signal moveUpRequested()
    signal moveDownRequested()
    signal duplicateRequested()
    signal deleteRequested()

    implicitHeight: content.implicitHeight + 20
    radius: 10
    color: hidden ? Qt.rgba(0.5, 0.5, 0.5, 0.15) : Theme.surface
    border.width: selected ? 1.5 : 1
    border.color: selected ? Theme.primary : Theme.border

    TapHandler { onTapped: tile.tapped() }

    ColumnLayout {
        id: content
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 10 }
        spacing: 4

        RowLayout {
            Layout.fillWidth: true
            spacing: 0
            Label {
                text: StoreFormat.current.figure(tile.index + 1) + ".  "
                color: Theme.secondaryText
            }
            Label {
                objectName: "tileType"
                Layout.fillWidth: true
                text: tile.typeNames[tile.blockType] ?? tile.blockType
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
            component TileAction: ToolButton {
                property string iconName
                property color iconColor: enabled ? Theme.text : Theme.hint
                implicitWidth: 36
                implicitHeight: 36
                ToolTip.visible: hovered && ToolTip.text !== ""
                contentItem: AppIcon { name: parent.iconName; size: 18; color: parent.iconColor }
            }
            TileAction {
                objectName: "tileEdit"
                visible: tile.selected
                iconName: "edit"
                iconColor: Theme.primary
                ToolTip.text: qsTr("edit")
                onClicked: tile.editRequested()
            }
            TileAction {
                objectName: "tileUp"
                enabled: tile.index > 0
                iconName: "arrow_up"
                ToolTip.text: qsTr("template_move_up")
                onClicked: tile.moveUpRequested()
            }
            TileAction {
                objectName: "tileDown"
                enabled: tile.index < tile.blockCount - 1
                iconName: "arrow_down"
                ToolTip.text: qsTr("template_move_down")
                onClicked: tile.moveDownRequested()
            }
            TileAction {
                objectName: "tileDuplicate"
                iconName: "copy"
                ToolTip.text: qsTr("template_duplicate")
                onClicked: tile.duplicateRequested()
            }
            TileAction {
                objectName: "tileDelete"
                iconName: "delete"
                iconColor: Theme.error
                ToolTip.text: qsTr("delete")
                onClicked: tile.deleteRequested()
            }
        }
        Label {
            objectName: "tileHeadline"
            Layout.fillWidth: true
            text: tile.headline
            elide: Text.ElideRight
        }
        Label {
            objectName: "tileMono"
            Layout.fillWidth: true
            visible: tile.mono !== ""
            text: tile.mono
            font.family: "monospace"
            font.pixelSize: 12
            color: Theme.secondaryText
            elide: Text.ElideRight
        }
        Repeater {
            model: tile.lines
            delegate: Label {
                required property string modelData
                objectName: "tileLine"
                Layout.fillWidth: true
                text: modelData
                color: Theme.secondaryText
                elide: Text.ElideRight
            }
        }
        RowLayout {
            objectName: "tileCells"
            Layout.fillWidth: true
            visible: tile.cells.length > 0
            spacing: 4
            Repeater {
                model: tile.cells
                delegate: Label {
                    required property var modelData
                    objectName: "tileCell"
                    Layout.fillWidth: true
                    Layout.preferredWidth: modelData.share
                    Layout.minimumWidth: 0
                    text: modelData.label
                    elide: Text.ElideRight
                    color: Theme.secondaryText
                }
            }
        }
    }
}
