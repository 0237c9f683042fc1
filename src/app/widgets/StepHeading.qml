import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The large title of a screen's step and the line that explains it (none when empty).
ColumnLayout {
    id: heading
    property string title: ""
    property string subtitle: ""
    spacing: 8

    Label {
        Layout.fillWidth: true
        text: heading.title
        color: "white"
        font.pixelSize: 26
        font.bold: true
        wrapMode: Text.Wrap
    }
    Label {
        Layout.fillWidth: true
        visible: text !== ""
        text: heading.subtitle
        color: "white"
        wrapMode: Text.Wrap
    }
}
