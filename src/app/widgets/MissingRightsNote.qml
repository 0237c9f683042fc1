import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// The line over a screen's list that says which of its actions the member's role
// does not allow, and so why those buttons are greyed. Each refusal is one right's
// words ("" for an allowed action); one that repeats is said once.
Label {
    property var refusals: []
    readonly property var shown: refusals.filter((text, at) => text.length > 0 && refusals.indexOf(text) === at)

    objectName: "missingRightNote"
    visible: shown.length > 0
    Layout.fillWidth: true
    text: shown.join("\n")
    wrapMode: Text.Wrap
    font.pixelSize: 12
    font.italic: true
    color: Theme.secondaryText
}
