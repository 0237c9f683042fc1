import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// The catalogue's search text (a tap opens the search dialog), its clear button and
// the grid/list switch.
Rectangle {
    id: bar

    property string text
    property bool gridMode: true
    signal searchRequested()
    signal clearRequested()
    signal toggleRequested()

    implicitHeight: 47
    radius: 10
    color: Theme.surface
    border.color: Theme.border

    MouseArea {
        anchors.fill: parent
        onClicked: bar.searchRequested()
    }

    RowLayout {
        anchors { fill: parent; leftMargin: 12; rightMargin: 6 }
        spacing: 6
        AppIcon { name: "search"; color: Theme.hint; size: 18 }
        Label {
            objectName: "searchShown"
            Layout.fillWidth: true
            text: bar.text !== "" ? bar.text : qsTr("search_products")
            color: bar.text !== "" ? Theme.text : Theme.hint
            elide: Text.ElideRight
            // The hint takes two lines, smaller if need be, to be read whole on a
            // phone-wide till; typed text stays on one line, cut.
            Layout.fillHeight: true
            verticalAlignment: Text.AlignVCenter
            wrapMode: bar.text !== "" ? Text.NoWrap : Text.WordWrap
            maximumLineCount: bar.text !== "" ? 1 : 2
            fontSizeMode: bar.text !== "" ? Text.FixedSize : Text.Fit
            minimumPixelSize: 10
        }
        RoundButton {
            objectName: "clearSearch"
            visible: bar.text !== ""
            implicitWidth: 32
            implicitHeight: 32
            padding: 0
            contentItem: AppIcon { name: "close"; color: Theme.text; size: 14 }
            onClicked: bar.clearRequested()
        }
        IconButton {
            objectName: "viewModeToggle"
            icon: bar.gridMode ? "list" : "grid"
            tooltip: bar.gridMode ? qsTr("switch_to_list") : qsTr("switch_to_grid")
            color: "#2E7D32"
            implicitWidth: 34
            implicitHeight: 34
            action: () => bar.toggleRequested()
        }
    }
}
