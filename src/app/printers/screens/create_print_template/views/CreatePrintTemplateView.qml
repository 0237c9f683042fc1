import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// The template editor: the printer's width and code page, undo and redo, the
// blocks as tiles beside (or, on a narrow screen, in a tab next to) the live
// preview, and Cancel, Save and Publish. Blocks are edited in their sheets.
Page {
    id: page
    objectName: "createPrintTemplateView"

    required property CreatePrintTemplateController controller
    // Read through these: leaving the route releases the controller first.
    readonly property bool canUndo: controller ? controller.canUndo : false
    readonly property bool canRedo: controller ? controller.canRedo : false
    readonly property int selectedIndex: controller ? controller.selectedIndex : -1
    readonly property bool twoPanes: TemplateWidgets.showsTwoPanes(width)
    // Set while the screen is being left, so that nothing leaves it twice.
    property bool leaving: false
    // Announced as the screen is left, with the route's result.
    signal exited(bool result)

    // Leaves the screen with a boolean, as the template list expects.
    function leave(result) {
        if (leaving)
            return
        leaving = true
        exited(result)
        Router.pop(result)
    }
    // The exit guard: leaves at once when nothing changed, else asks.
    function attemptExit(fromCancel) {
        if (!controller || controller.jsonText.trim() === controller.initialJson.trim()) {
            leave(!fromCancel)
            return
        }
        exitDialog.fromCancel = fromCancel
        exitDialog.open()
    }
    // What the exit dialog's choice does: 0 save, 1 leave without saving, 2 or none stay.
    function exitChoice(choice, fromCancel) {
        if (choice === 0) {
            if (controller)
                controller.requestSaveDraft()
        } else if (choice === 1) {
            leave(!fromCancel)
        }
    }
    function editBlock(index) {
        return blockSheet.openBlock(index)
    }

    background: Rectangle { color: Theme.screenBackground }
    Keys.onBackPressed: event => { event.accepted = true; page.attemptExit(false) }

    header: ColumnLayout {
        spacing: 0
        ToolBar {
            Layout.fillWidth: true
            Material.background: Theme.screenBackground
            Material.foreground: Theme.text
            Material.elevation: 0
            RowLayout {
                anchors.fill: parent
                ToolButton {
                    objectName: "backButton"
                    contentItem: AppIcon { name: "back"; color: Theme.text }
                    onClicked: page.attemptExit(false)
                }
                Label {
                    objectName: "screenTitle"
                    Layout.fillWidth: true
                    // A kind the tables know ("bill") is named in the screens' language.
                    text: page.controller ? qsTr(page.controller.useFor) : ""
                    elide: Text.ElideRight
                    font.pixelSize: 20
                    font.weight: Font.DemiBold
                    horizontalAlignment: Text.AlignHCenter
                }
                Item { implicitWidth: 48 }
            }
        }
        RowLayout {
            objectName: "editorToolbar"
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            spacing: 8
            TextField {
                objectName: "charsPerLineField"
                Layout.fillWidth: true
                topPadding: 18
                Label {
                    text: qsTr("template_chars_per_line")
                    font.pixelSize: 11
                    color: Theme.secondaryText
                }
                placeholderText: qsTr("template_chars_per_line")
                inputMethodHints: Qt.ImhDigitsOnly
                selectByMouse: true
                Component.onCompleted: text = String(page.controller ? page.controller.printerWidthChars : 0)
                onTextEdited: {
                    const number = TemplateWidgets.wholeNumber(text)
                    if (number !== undefined && page.controller)
                        page.controller.updatePrinterWidthChars(number)
                }
            }
            TextField {
                objectName: "codepageField"
                Layout.fillWidth: true
                topPadding: 18
                Label {
                    text: qsTr("template_codepage")
                    font.pixelSize: 11
                    color: Theme.secondaryText
                }
                placeholderText: qsTr("template_codepage")
                inputMethodHints: Qt.ImhDigitsOnly
                selectByMouse: true
                Component.onCompleted: text = String(page.controller ? page.controller.printerCodepage : 0)
                onTextEdited: {
                    const number = TemplateWidgets.wholeNumber(text)
                    if (number !== undefined && page.controller)
                        page.controller.updatePrinterCodepage(number)
                }
            }
            ToolButton {
                objectName: "undoButton"
                enabled: page.canUndo
                ToolTip.visible: hovered
                ToolTip.text: qsTr("undo")
                contentItem: AppIcon { name: "undo"; color: parent.enabled ? Theme.text : Theme.hint }
                onClicked: page.controller.undo()
            }
            ToolButton {
                objectName: "redoButton"
                enabled: page.canRedo
                ToolTip.visible: hovered
                ToolTip.text: qsTr("redo")
                contentItem: AppIcon { name: "redo"; color: parent.enabled ? Theme.text : Theme.hint }
                onClicked: page.controller.redo()
            }
        }
        TabBar {
            id: tabs
            objectName: "editorTabs"
            Layout.fillWidth: true
            visible: !page.twoPanes
            TabButton { text: qsTr("template_tab_layout") }
            TabButton { text: qsTr("template_tab_preview") }
        }
    }

    Item {
        id: bodyArea
        anchors.fill: parent
        readonly property real paneWidth: page.twoPanes ? (width - 1) / 2 : width

        Item {
            id: listPane
            objectName: "blockListPane"
            x: 0
            width: bodyArea.paneWidth
            height: bodyArea.height
            visible: page.twoPanes || tabs.currentIndex === 0

            BlockTilesModel {
                id: tilesModel
                controller: page.controller
            }
            ListView {
                id: blockList
                objectName: "blockList"
                anchors.fill: parent
                anchors.margins: 12
                clip: true
                spacing: 8
                model: tilesModel
                footer: Item { width: 1; height: 96 }
                delegate: BlockTile {
                    width: ListView.view.width
                    selected: index === page.selectedIndex
                    blockCount: tilesModel.count
                    onTapped: page.controller.toggleSelection(index)
                    onEditRequested: page.editBlock(index)
                    onMoveUpRequested: page.controller.moveBlock(index, -1)
                    onMoveDownRequested: page.controller.moveBlock(index, 1)
                    onDuplicateRequested: page.controller.duplicateBlock(index)
                    onDeleteRequested: page.controller.deleteBlock(index)
                }
            }
            AddFab {
                objectName: "addBlockButton"
                tooltip: qsTr("template_add_new_layout")
                onClicked: insertSheet.openSheet()
            }
        }

        Rectangle {
            objectName: "paneDivider"
            visible: page.twoPanes
            x: listPane.width
            width: 1
            height: bodyArea.height
            color: Theme.border
        }

        Item {
            id: previewPane
            objectName: "previewPane"
            x: page.twoPanes ? listPane.width + 1 : 0
            width: bodyArea.paneWidth
            height: bodyArea.height
            visible: page.twoPanes || tabs.currentIndex === 1

            Rectangle {
                id: previewPanel
                objectName: "previewPanel"
                anchors.fill: parent
                anchors.margins: 12
                color: "white"
                border.color: "#BDBDBD"
                radius: 8
                readonly property int fontSize: TemplateWidgets.previewFontSize(width)

                ListView {
                    id: previewLines
                    objectName: "previewLines"
                    anchors.fill: parent
                    anchors.margins: 8
                    clip: true
                    model: page.controller ? page.controller.preview : null
                    delegate: Text {
                        required property var model
                        objectName: "previewLine"
                        text: model.text
                        color: "black"
                        textFormat: Text.PlainText
                        // The family's own fallbacks follow, in this order, where it is missing.
                        font.family: "monospace"
                        font.pixelSize: previewPanel.fontSize
                        font.weight: model.bold ? 600 : 400
                    }
                }
            }
        }
    }

    footer: Item {
        id: footerBar
        // As tall as the buttons with their touch margins: a fixed 56 left the buttons'
        // lower edge below the window's.
        implicitHeight: footerButtons.implicitHeight + 16
        // Three buttons of equal width, whatever their labels.
        readonly property real buttonWidth: (width - 24 - 2 * 8) / 3
        Row {
            id: footerButtons
            anchors.fill: parent
            anchors.margins: 8
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            spacing: 8
            Button {
                objectName: "cancelButton"
                width: footerBar.buttonWidth
                text: qsTr("cancel")
                onClicked: page.attemptExit(true)
            }
            Button {
                objectName: "saveButton"
                width: footerBar.buttonWidth
                readonly property bool busy: page.controller ? page.controller.isSavingDraft : false
                enabled: !busy
                text: busy ? "" : qsTr("save")
                Material.foreground: "white"
                background: Rectangle {
                    implicitHeight: 40
                    radius: 4
                    color: "#1E88E5"
                    opacity: parent.enabled ? 1 : 0.6
                }
                onClicked: page.controller.requestSaveDraft()
                BusyIndicator { anchors.centerIn: parent; width: 24; height: 24; running: parent.busy; visible: running }
            }
            Button {
                objectName: "publishButton"
                width: footerBar.buttonWidth
                readonly property bool busy: page.controller ? page.controller.isPublishing : false
                enabled: !busy
                text: busy ? "" : qsTr("template_publish")
                Material.foreground: "white"
                background: Rectangle {
                    implicitHeight: 40
                    radius: 4
                    color: "#43A047"
                    opacity: parent.enabled ? 1 : 0.6
                }
                onClicked: page.controller.requestMakeLive()
                BusyIndicator { anchors.centerIn: parent; width: 24; height: 24; running: parent.busy; visible: running }
            }
        }
    }

    BlockInsertSheet {
        id: insertSheet
        controller: page.controller
    }

    BlockSheetHost {
        id: blockSheet
        controller: page.controller
    }

    Dialog {
        id: exitDialog
        objectName: "exitDialog"
        property bool fromCancel: false
        property int choice: -1
        anchors.centerIn: Overlay.overlay
        // A fixed width: a width that follows the page feeds back into the height
        // of the wrapped text while the page is first laid out.
        width: 340
        modal: true
        title: qsTr("save_changes_q")
        background: Rectangle { color: exitDialog.Material.dialogColor; radius: 8 }
        onAboutToShow: choice = -1
        onClosed: page.exitChoice(choice, fromCancel)

        Label {
            width: parent.width
            text: qsTr("save_changes_before_leaving")
            wrapMode: Text.Wrap
        }
        footer: DialogButtonBox {
            Button {
                objectName: "exitCancel"
                text: qsTr("cancel")
                flat: true
                onClicked: { exitDialog.choice = 2; exitDialog.close() }
            }
            Button {
                objectName: "exitDiscard"
                text: qsTr("dont_save")
                flat: true
                onClicked: { exitDialog.choice = 1; exitDialog.close() }
            }
            Button {
                objectName: "exitSave"
                text: qsTr("save")
                highlighted: true
                onClicked: { exitDialog.choice = 0; exitDialog.close() }
            }
        }
    }
}
