import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// The dial code button (flag, code, arrow) beside the phone field, with the error
// line under them. Works on a PhoneEntry.
ColumnLayout {
    id: row
    property PhoneEntry entry: null
    spacing: 6

    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        Button {
            objectName: "dialCodeButton"
            flat: true
            onClicked: row.entry?.pickCountry()
            contentItem: RowLayout {
                spacing: 6
                FlagImage {
                    implicitWidth: 30
                    implicitHeight: 24
                    url: row.entry?.flagUrl ?? ""
                    isoCode: row.entry?.countryIso ?? ""
                    fallbackColor: "white"
                }
                Label { text: StoreFormat.phone((row.entry?.dialCode ?? "") === "" ? "+91" : row.entry.dialCode); color: "white" }
                AppIcon { name: "dropdown"; size: 18; color: "white" }
            }
        }
        TextField {
            objectName: "phoneField"
            Layout.fillWidth: true
            placeholderText: qsTr("phone_number_hint")
            inputMethodHints: Qt.ImhDigitsOnly
            maximumLength: 15
            validator: RegularExpressionValidator { regularExpression: /[0-9]*/ }
            text: row.entry?.text ?? ""
            onTextEdited: row.entry.text = text
        }
    }
    FieldMessage {
        objectName: "phoneError"
        horizontalAlignment: Text.AlignHCenter
        color: "#ff6b6b"
        text: row.entry?.error ?? ""
    }
}
