import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// One figure: a label, a value and an icon in its colour.
Rectangle {
    id: card
    property string label: ""
    property string value: ""
    property string glyph: ""
    property color tint: "#1E88E5"
    property bool alignStart: true
    radius: 10
    color: Qt.rgba(tint.r, tint.g, tint.b, 0.1)
    implicitHeight: column.implicitHeight + 20

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 10
        spacing: 2
        RowLayout {
            Layout.alignment: card.alignStart ? Qt.AlignLeft : Qt.AlignRight
            AppIcon { name: card.glyph; color: card.tint; size: 18 }
            Label { text: card.label; opacity: 0.8 }
        }
        Label {
            objectName: card.objectName + "Value"
            Layout.alignment: card.alignStart ? Qt.AlignLeft : Qt.AlignRight
            text: card.value
            font.pixelSize: 18
            font.bold: true
        }
    }
}
