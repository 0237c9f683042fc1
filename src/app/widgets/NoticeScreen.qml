import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvek

// A screen that only says one thing: a centred title with a back button, and a
// centred text.
Page {
    id: page

    property string notice: ""

    background: Rectangle { color: Theme.screenBackground }
    header: CentredTitleBar { title: page.title; popResult: true }

    Label {
        objectName: "notice"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 32)
        text: page.notice
        font.pixelSize: 20
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
    }
}
