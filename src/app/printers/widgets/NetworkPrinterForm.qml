import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// A printer name and an IP address. An address that cannot be one is refused here
// with its reason; the screen decides whether a good entry is taken and then calls
// clear().
ColumnLayout {
    id: form

    property string namePlaceholder: qsTr("printer_name_examples")
    property bool isEditing: false
    property bool tooltips: true

    signal submitted(string ip, string name)
    signal cancelEditRequested()

    // The typed address goes on only when it can be one; an empty field does nothing.
    function submit() {
        const ip = ipField.text.trim()
        if (ip.length === 0)
            return
        addressProblem.text = PrinterAddressCheck.problem(ip)
        if (addressProblem.text.length === 0 && !nameLimit.over)
            form.submitted(ip, nameField.text)
    }

    function clear() {
        addressProblem.text = ""
        ipField.text = ""
        nameField.text = ""
        ipField.focus = false
        nameField.focus = false
    }

    // An entry being edited fills the fields.
    function fill(ip, name) {
        ipField.text = ip
        nameField.text = name
        ipField.forceActiveFocus()
    }

    spacing: 12

    TextField {
        id: nameField
        objectName: "printerNameField"
        Layout.fillWidth: true
        Layout.margins: 16
        Layout.topMargin: 32 // room for the caption above the field
        Layout.bottomMargin: 0
        placeholderText: form.namePlaceholder
        Label {
            anchors.bottom: parent.top
            text: qsTr("printer_name_optional")
            font.pixelSize: 12
            opacity: 0.7
        }
        onAccepted: ipField.forceActiveFocus()
    }
    NameLimit {
        id: nameLimit
        objectName: "printerNameFieldLimit"
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        kind: "printer"
        text: nameField.text
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.topMargin: 12
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        ToolButton {
            visible: form.isEditing
            opacity: 0.6
            contentItem: AppIcon { name: "close"; color: Theme.hint; size: 20 }
            ToolTip.visible: form.tooltips && hovered
            ToolTip.text: qsTr("cancel_edit")
            onClicked: form.cancelEditRequested()
        }
        TextField {
            id: ipField
            objectName: "ipField"
            Layout.fillWidth: true
            placeholderText: "192.168.0.100"
            // The colon is let through so that "host:port" is refused with a reason
            // instead of running the port's digits into the address.
            validator: RegularExpressionValidator { regularExpression: /[0-9.:]*/ }
            inputMethodHints: Qt.ImhPreferNumbers
            Label {
                anchors.bottom: parent.top
                text: qsTr("printer_ip_address")
                font.pixelSize: 12
                opacity: 0.7
            }
            onAccepted: form.submit()
            onTextChanged: addressProblem.text = ""
        }
        ToolButton {
            objectName: "addPrinterButton"
            contentItem: AppIcon { name: form.isEditing ? "check_circle" : "add_circle"; color: Theme.primary; size: 22 }
            ToolTip.visible: form.tooltips && hovered
            ToolTip.text: form.isEditing ? qsTr("update_printer") : qsTr("add_printer")
            onClicked: form.submit()
        }
    }

    Label {
        id: addressProblem
        objectName: "ipProblem"
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        visible: text.length > 0
        wrapMode: Text.WordWrap
        color: Theme.error
        font.pixelSize: 12
    }
}
