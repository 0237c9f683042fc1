import QtQuick
import QtQuick.Controls
import Orvek

// A multi-line text field of a sheet, at least `minimumLines` high; see
// SheetTextField for `touched`.
TextArea {
    property bool touched: false
    property int minimumLines: 1
    onActiveFocusChanged: if (activeFocus) touched = true
    selectByMouse: true
    wrapMode: TextEdit.Wrap
    implicitHeight: Math.max(contentHeight, minimumLines * font.pixelSize * 1.4) + topPadding + bottomPadding
    // The field's name stays readable above its text.
    topPadding: 18
    Label {
        text: parent.placeholderText
        visible: parent.text !== ""
        font.pixelSize: 11
        color: Theme.secondaryText
    }
}
