import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// Stands in for a screen whose feature is not built yet.
Page {
    id: page
    property string screenName: ""
    property QtObject controller: null

    header: AppBar {
        RowLayout {
            anchors.fill: parent
            ToolButton {
                text: "‹"
                visible: Router.depth > 1
                onClicked: Router.pop()
            }
            Label {
                text: page.screenName
                font.bold: true
                Layout.fillWidth: true
            }
        }
    }

    Label {
        anchors.centerIn: parent
        text: page.screenName + " is not available in this version."
        wrapMode: Text.Wrap
    }
}
