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

    // Asks before a floor or a table is deleted, naming it when it has a name.
    function askToDelete(isFloor, name) {
        title = isFloor ? qsTr("delete_floor_q") : qsTr("delete_table_q")
        text = name === "" ? (isFloor ? qsTr("delete_this_floor_conf") : qsTr("delete_this_table_conf"))
                           : AppTranslations.fillParams(isFloor ? qsTr("delete_floor_conf") : qsTr("delete_table_conf"),
                                                        {name: name})
        open()
    }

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
