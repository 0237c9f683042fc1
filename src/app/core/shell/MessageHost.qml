import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvek

// Toasts and snack bars at the bottom, confirmation dialogs and sheets above the page.
// (The qmllint comments: Qt 6.4's linter cannot see outer ids from a delegate with
// required properties, the button roles, or the type createObject() made.)
Item {
    id: host

    ListModel { id: toasts }

    // A message already showing is not stacked again: a second tap that fails the same
    // way would otherwise pile copies over the page.
    function showToast(message, kind) {
        for (let i = 0; i < toasts.count; ++i) {
            if (toasts.get(i).message === message)
                return
        }
        toasts.append({ message: message, kind: kind })
    }

    // On the overlay above every dialog and sheet: a message about what a dialog was
    // asked to do (a discount it refused) must not hide behind that dialog.
    Column {
        objectName: "toastColumn"
        parent: Overlay.overlay
        anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
        anchors.bottom: parent ? parent.bottom : undefined
        anchors.bottomMargin: 32
        spacing: 8
        z: 10000
        Repeater {
            model: toasts
            delegate: Rectangle {
                required property string message
                required property int kind
                required property int index
                width: label.width + 32
                height: label.implicitHeight + 20
                radius: 8
                color: kind === Messenger.Error ? "#B3261E"
                     : kind === Messenger.Success ? "#1B7F3B"
                     : kind === Messenger.Warning ? "#8A5A00" : "#323232"
                // A wrapping label's implicit width follows the width it is given: the
                // width is taken from the text's length on one line instead.
                TextMetrics { id: toastMetrics; font: label.font; text: label.text }
                Label {
                    id: label
                    anchors.centerIn: parent
                    width: Math.min(Math.ceil(toastMetrics.advanceWidth) + 1, host.width - 64) // qmllint disable unqualified
                    text: parent.message
                    color: "white"
                    wrapMode: Text.Wrap
                }
                Timer {
                    interval: 3000
                    running: true
                    onTriggered: toasts.remove(0) // qmllint disable unqualified
                }
            }
        }
    }

    // Texts aligned to the start explicitly: left implicit, an English title or text
    // (the fixed texts of the table board) keeps to the left in a right-to-left window.
    Dialog {
        id: confirmDialog
        objectName: "confirmDialog"
        property int requestId: 0
        anchors.centerIn: parent
        modal: true
        property alias message: dialogText.text
        header: Label {
            objectName: "confirmDialogTitle"
            text: confirmDialog.title
            visible: text !== ""
            horizontalAlignment: Text.AlignLeft
            elide: Label.ElideRight
            font.bold: true
            font.pixelSize: 18
            padding: 24
            bottomPadding: 0
        }
        TextMetrics { id: dialogMetrics; font: dialogText.font; text: dialogText.text }
        Label {
            id: dialogText
            objectName: "confirmDialogText"
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            width: Math.min(Math.ceil(dialogMetrics.advanceWidth) + 1, host.width * 0.6)
        }
        footer: DialogButtonBox {
            Button { id: cancelButton; objectName: "dialogCancelButton"; flat: true; DialogButtonBox.buttonRole: DialogButtonBox.RejectRole } // qmllint disable
            Button { id: confirmButton; objectName: "dialogConfirmButton"; flat: true; DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole } // qmllint disable
        }
        onAccepted: Messenger.answerDialog(requestId, true)
        onRejected: Messenger.answerDialog(requestId, false)
    }

    Component {
        id: sheetComponent
        Drawer {
            id: drawer
            objectName: "messageSheet"
            property int requestId: 0
            property url viewUrl
            property var viewProperties: ({})
            property bool closedWithResult: false
            edge: Qt.BottomEdge
            width: parent ? parent.width : 0
            height: Math.min(loader.implicitHeight + 24, (parent ? parent.height : 0) * 0.9)
            modal: true
            Loader {
                id: loader
                anchors.fill: parent
                anchors.margins: 12
                Component.onCompleted: setSource(drawer.viewUrl, drawer.viewProperties)
            }
            Connections {
                target: loader.item
                ignoreUnknownSignals: true
                function onDone(result) {
                    drawer.closedWithResult = true
                    Messenger.closeSheet(drawer.requestId, result)
                    drawer.close()
                }
            }
            onClosed: {
                if (!closedWithResult)
                    Messenger.closeSheet(requestId, undefined)
                destroy()
            }
        }
    }

    Connections {
        target: Messenger
        function onToastRequested(message, kind) { host.showToast(message, kind) }
        function onToastsCleared() { toasts.clear() }
        function onSnackbarRequested(title, message, kind) {
            host.showToast(title.length ? title + "\n" + message : message, kind)
        }
        function onDialogRequested(id, title, message, confirmLabel, cancelLabel) {
            confirmDialog.requestId = id
            confirmDialog.title = title
            confirmDialog.message = message
            confirmButton.text = AppTranslations.controlText(confirmLabel.length ? confirmLabel : qsTr("ok"))
            cancelButton.text = AppTranslations.controlText(cancelLabel.length ? cancelLabel : qsTr("cancel"))
            confirmDialog.open()
        }
        function onSheetRequested(id, viewUrl, properties, modal) {
            const sheet = sheetComponent.createObject(host, { requestId: id, viewUrl: viewUrl, viewProperties: properties })
            sheet.open() // qmllint disable
        }
    }
}
