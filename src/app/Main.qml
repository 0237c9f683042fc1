import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvek

ApplicationWindow {
    id: window
    width: 1280
    height: 800
    visible: true
    title: "Orvek POS"

    AppShell {
        anchors.fill: parent
    }
}
