import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// The message under a form field (an error, or a note while there is none). Its
// line is kept whether a message shows or not, and the room a longer message
// took is kept while the form keeps its width: a message that comes or goes never
// moves the fields under it, so the next click lands in the field it was aimed at.
Label {
    id: message

    // Never less than one line, never less than it was at this width.
    property real keptHeight: lineHeight.height

    function measureAnew() {
        keptHeight = Math.max(lineHeight.height, implicitHeight)
    }

    Layout.fillWidth: true
    Layout.preferredHeight: keptHeight
    verticalAlignment: Text.AlignTop
    // At the start of the line as the form reads: mirrored in Arabic, whatever the
    // message's own script.
    horizontalAlignment: Text.AlignLeft
    // An error's colour unless the form says otherwise (a note, a dark background).
    color: Theme.error
    font.pixelSize: 12
    wrapMode: Text.WordWrap
    onImplicitHeightChanged: keptHeight = Math.max(keptHeight, implicitHeight)
    // A new width wraps the text anew (the first layout passes through narrow
    // widths): the room is measured again once the text is laid out at it.
    onWidthChanged: Qt.callLater(measureAnew)

    FontMetrics {
        id: lineHeight
        font: message.font
    }
}
