import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// A read-only date ("yyyy-MM-dd") with a calendar mark; a tap asks for another.
// The date is shown in the digits of the screen's other figures.
TextField {
    id: field
    property string date: ""
    signal pickRequested()

    readOnly: true
    text: StoreFormat.current.figure(field.date)
    // The mark's room on its side: in a right-to-left window the mark stands on the
    // left, where the date would otherwise run under it.
    leftPadding: mirrored ? 44 : 0
    rightPadding: mirrored ? 0 : 44
    AppIcon {
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        name: "calendar"
        size: 20
        color: Theme.secondaryText
    }
    TapHandler { onTapped: field.pickRequested() }
}
