import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// "Print Labels": how many labels of the product to print.
Dialog {
    id: dialog

    property ProductLabelPrinter labels: null
    readonly property bool printing: labels?.isPrintingLabel ?? false

    objectName: "labelCountDialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    closePolicy: Popup.NoAutoClose
    title: "Print Labels"
    onOpened: { countField.text = "1"; countField.forceActiveFocus() }

    ColumnLayout {
        spacing: 8
        Label { text: "Enter number of labels" }
        TextField {
            id: countField
            objectName: "labelCountField"
            Layout.preferredWidth: 220
            placeholderText: "Print Count"
            inputMethodHints: Qt.ImhDigitsOnly
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "labelCancelButton"
            text: "Cancel"
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
        Button {
            objectName: "labelPrintButton"
            text: dialog.printing ? "" : "Print"
            enabled: !dialog.printing
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            BusyIndicator { anchors.centerIn: parent; width: 20; height: 20; running: dialog.printing; visible: dialog.printing }
        }
    }
    onAccepted: dialog.labels?.printCount(countField.text)
}
