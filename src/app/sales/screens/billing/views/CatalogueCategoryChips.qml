import QtQuick
import QtQuick.Controls
import Orvek

// One chip per category in a row that scrolls sideways; the chosen one is marked.
ListView {
    id: chips

    property var categories: []
    property string selectedId
    signal chipTapped(string categoryId)

    implicitHeight: 40
    orientation: ListView.Horizontal
    spacing: 6
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    model: categories

    delegate: Rectangle {
        required property var modelData
        readonly property bool chosen: modelData.id === chips.selectedId
        height: 36
        y: 2
        width: chipLabel.implicitWidth + 28
        radius: 8
        color: chosen ? Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.2) : Theme.surface
        border.color: chosen ? Theme.primary : Theme.border
        Label {
            id: chipLabel
            anchors.centerIn: parent
            text: modelData.name
            color: parent.chosen ? Theme.primary : Theme.text
            font.bold: parent.chosen
        }
        MouseArea {
            anchors.fill: parent
            onClicked: chips.chipTapped(modelData.id)
        }
    }
}
