import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// The edit sheet of one block: the draggable frame, the title row, the fields of
// the block's sheet (a body file per sheet) and the button row. Save writes the
// block through the editor and closes; every other way out writes nothing.
DraggableSheet {
    id: host
    objectName: "blockSheet"

    property CreatePrintTemplateController controller: null
    readonly property BlockEditSheet state: editState
    readonly property Item body: bodyLoader.item

    // The edit sheet of the block at that position; nothing opens for a position
    // outside the list or a block its sheet cannot edit.
    function openBlock(index) {
        if (!editState.open(index))
            return false
        startShare = editState.startShare
        minimumShare = editState.minimumShare
        maximumShare = editState.maximumShare
        bodyLoader.setSource(bodyFiles[editState.kind] ?? "TextSheetBody.qml", { sheet: editState, host: host })
        openSheet()
        return true
    }
    function save() {
        if (editState.save())
            close()
    }
    // Puts a chosen variable into the field at its selection, then hands the whole
    // new text to `changed`.
    function requestVariable(field, changed) {
        pendingField = field
        pendingChanged = changed
        variableDialog.ask()
    }
    property var pendingField: null
    property var pendingChanged: null

    // Released as soon as the sheet starts to leave, however it leaves: a sheet
    // opened again before the slide ends must not be closed by the old one.
    onAboutToHide: {
        bodyLoader.source = ""
        editState.close()
    }

    BlockEditSheet {
        id: editState
        controller: host.controller
    }

    readonly property var bodyFiles: ({
        "text": "TextSheetBody.qml", "raw": "RawSheetBody.qml", "cashdrawer": "CashDrawerSheetBody.qml",
        "beep": "BeepSheetBody.qml", "repeat": "RepeatSheetBody.qml", "image": "ImageSheetBody.qml",
        "barcode": "BarcodeSheetBody.qml", "qrcode": "QrCodeSheetBody.qml", "if": "IfSheetBody.qml",
        "cut": "CutSheetBody.qml", "spacer": "SpacerSheetBody.qml", "hr": "HrSheetBody.qml",
        "row": "RowSheetBody.qml", "table": "TableSheetBody.qml"
    })

    Flickable {
        id: scroller
        anchors.fill: parent
        contentHeight: column.implicitHeight + column.anchors.topMargin + bottomRoom
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        readonly property real bottomRoom: 16 + (Qt.inputMethod.visible ? Qt.inputMethod.keyboardRectangle.height : 0)

        ColumnLayout {
            id: column
            anchors { left: parent.left; right: parent.right; top: parent.top }
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            anchors.topMargin: editState.full ? 12 : 8
            spacing: 12
            // A small sheet keeps its buttons at the foot of the sheet.
            height: editState.full ? implicitHeight : Math.max(implicitHeight, scroller.height - anchors.topMargin - 16)

            RowLayout {
                Layout.fillWidth: true
                Label {
                    objectName: "sheetTitle"
                    Layout.fillWidth: true
                    text: editState.title
                    font.pixelSize: 18
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                }
                ToolButton {
                    objectName: "sheetVariableTool"
                    visible: editState.full && !!host.body && !!host.body.variableField
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("template_add_variable")
                    contentItem: AppIcon { name: "add_circle"; color: Theme.primary }
                    onClicked: host.body.insertVariable()
                }
                Button {
                    objectName: "sheetClose"
                    visible: editState.full
                    flat: true
                    text: qsTr("close")
                    onClicked: host.close()
                }
            }

            Loader {
                id: bodyLoader
                Layout.fillWidth: true
            }

            Item { Layout.fillHeight: true; visible: !editState.full }

            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                readonly property bool saveOnly: editState.kind === "if"
                Button {
                    objectName: "sheetCancel"
                    visible: !parent.saveOnly
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    text: qsTr("cancel")
                    flat: true
                    Material.foreground: Theme.hint
                    onClicked: host.close()
                }
                Button {
                    objectName: "sheetSave"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    text: qsTr("save")
                    highlighted: true
                    onClicked: host.save()
                }
            }
        }
    }

    VariableInsertDialog {
        id: variableDialog
        parent: Overlay.overlay
        catalog: host.controller?.fieldCatalog ?? null
        onVariableChosen: variable => {
            const field = host.pendingField
            if (!field || variable.trim() === "")
                return
            const start = field.touched ? field.selectionStart : -1
            const end = field.touched ? field.selectionEnd : -1
            const inserted = TemplateWidgets.insertVariable(field.text, start, end, variable)
            field.text = inserted.text
            field.cursorPosition = inserted.caret
            if (host.pendingChanged)
                host.pendingChanged(inserted.text)
        }
    }
}
