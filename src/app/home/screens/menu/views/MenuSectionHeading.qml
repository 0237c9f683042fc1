import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A section title of the menu, with an optional small badge.
RowLayout {
    id: heading
    property string text: ""
    property string badge: ""
    spacing: 8
    Label {
        text: heading.text
        font.pixelSize: 18
        font.bold: true
    }
    Rectangle {
        visible: heading.badge.length > 0
        radius: 8
        color: "#E8F5E9"
        implicitWidth: badgeText.implicitWidth + 12
        implicitHeight: badgeText.implicitHeight + 4
        Label {
            id: badgeText
            anchors.centerIn: parent
            text: heading.badge
            font.pixelSize: 11
            color: "#2E7D32"
        }
    }
}
