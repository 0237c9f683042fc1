import QtQuick
import QtQuick.Controls
import Orvek

// A sheet's text field that remembers whether it has been in use: a variable
// chosen for a field never touched goes at its end, not at its first character.
TextField {
    property bool touched: false
    onActiveFocusChanged: if (activeFocus) touched = true
    selectByMouse: true
    // The field's name stays readable above its text.
    topPadding: 18
    Label {
        text: parent.placeholderText
        visible: parent.text !== ""
        font.pixelSize: 11
        color: Theme.secondaryText
    }
}
