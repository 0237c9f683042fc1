import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// A question of the floors and tables screens: a title, a text and two buttons.
// Closing it without pressing either answers nothing.
Dialog {
    id: dialog

    property string text: ""
    property string confirmLabel: qsTr("delete")
    property bool destructive: true
    signal confirmed()
    signal cancelled()

    anchors.centerIn: Overlay.overlay
    width: Math.min(Overlay.overlay ? Overlay.overlay.width - 48 : 400, 420)
    modal: true

    contentItem: Label {
        text: dialog.text
        wrapMode: Text.WordWrap
    }

    footer: RowLayout {
        spacing: 8
        Item { Layout.fillWidth: true }
        Button {
            objectName: "dialogCancel"
            text: qsTr("cancel")
            flat: true
            onClicked: { dialog.close(); dialog.cancelled() }
        }
        Button {
            objectName: "dialogConfirm"
            Layout.rightMargin: 16
            Layout.bottomMargin: 8
            text: AppTranslations.controlText(dialog.confirmLabel)
            flat: true
            palette.buttonText: dialog.destructive ? Theme.error : Theme.primary
            onClicked: { dialog.close(); dialog.confirmed() }
        }
    }
}
