import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// Types the catalogue's search text. Typing shows on the search bar at once; the
// tiles follow only on Apply or a clear.
Dialog {
    id: dialog

    required property BillingController controller
    signal applied(string text)
    signal cleared()

    anchors.centerIn: Overlay.overlay
    width: Math.min(400, Overlay.overlay ? Overlay.overlay.width - 32 : 400)
    modal: true
    title: "Search Products"

    onOpened: field.forceActiveFocus()

    TextField {
        id: field
        objectName: "searchField"
        width: parent.width
        text: dialog.controller?.catalogue.searchText ?? ""
        placeholderText: "Type product name or code..."
        // The icons mirror in Arabic: the text keeps clear of them on either side.
        leftPadding: LayoutMirroring.enabled ? (clear.visible ? 40 : 12) : 36
        rightPadding: LayoutMirroring.enabled ? 36 : (clear.visible ? 40 : 12)
        onTextEdited: if (dialog.controller) dialog.controller.catalogue.searchText = text
        onAccepted: dialog.accept()
        AppIcon {
            anchors { left: parent.left; leftMargin: 10; verticalCenter: parent.verticalCenter }
            name: "search"
            color: Theme.hint
            size: 18
        }
        RoundButton {
            id: clear
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            visible: (dialog.controller?.catalogue.searchText ?? "") !== ""
            implicitWidth: 32
            implicitHeight: 32
            padding: 0
            contentItem: AppIcon { name: "close"; color: Theme.text; size: 14 }
            onClicked: dialog.cleared()
        }
    }

    footer: DialogButtonBox {
        // Only Cancel clears; a tap outside or the back key keeps the typed text.
        Button {
            text: qsTr("cancel")
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            onClicked: dialog.cleared()
        }
        Button {
            text: qsTr("apply")
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
    }

    onAccepted: applied(field.text)
}
