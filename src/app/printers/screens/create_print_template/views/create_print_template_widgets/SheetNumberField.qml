import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// A number field of a sheet bound to one of its values: a numeric keyboard, but
// any text is taken (Save decides what it means).
TextField {
    id: field
    property BlockEditSheet sheet: null
    property string key: ""
    Layout.fillWidth: true
    inputMethodHints: Qt.ImhFormattedNumbersOnly
    selectByMouse: true
    text: sheet ? (sheet.values[key] ?? "") : ""
    onTextChanged: if (sheet && key !== "") sheet.setValue(key, text)
    // The field's name stays readable above its text.
    topPadding: 18
    Label {
        text: parent.placeholderText
        visible: parent.text !== ""
        font.pixelSize: 11
        color: Theme.secondaryText
    }
}
