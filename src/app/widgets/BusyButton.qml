import QtQuick
import Orvek
import QtQuick.Controls

// A button that shows a small spinner instead of its text, and is disabled, while busy.
Button {
    id: button
    property string label: ""
    property bool busy: false
    implicitHeight: 56
    enabled: !busy
    text: busy ? "" : AppTranslations.controlText(label)
    BusyIndicator {
        anchors.centerIn: parent
        width: 24
        height: 24
        running: button.busy
        visible: button.busy
    }
}
