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
    title: qsTr("print_labels")
    onOpened: { countField.text = "1"; countField.forceActiveFocus() }

    ColumnLayout {
        spacing: 8
        Label { text: qsTr("enter_number_of_labels") }
        TextField {
            id: countField
            objectName: "labelCountField"
            Layout.preferredWidth: 220
            placeholderText: qsTr("print_count")
            inputMethodHints: Qt.ImhDigitsOnly
            // A count is digits only; the printer takes at most 999 at a time.
            validator: RegularExpressionValidator { regularExpression: /[0-9]{0,3}/ }
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "labelCancelButton"
            text: qsTr("cancel")
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
        Button {
            objectName: "labelPrintButton"
            text: dialog.printing ? "" : qsTr("print")
            enabled: !dialog.printing
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            BusyIndicator { anchors.centerIn: parent; width: 20; height: 20; running: dialog.printing; visible: dialog.printing }
        }
    }
    onAccepted: dialog.labels?.printCount(countField.text)
}
