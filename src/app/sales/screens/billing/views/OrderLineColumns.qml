import QtQuick
import QtQuick.Controls
import Orvek

// The five columns of the order lines, item, qty, price, tax and total, in the
// widths 4:2:2:2:2 that the column titles and every line share.
Item {
    id: columns

    property var cells: ["", "", "", "", ""]
    property bool bold: false
    property color textColor: Theme.text
    property bool struck: false

    readonly property var shares: [4, 2, 2, 2, 2]
    readonly property var alignments: [Text.AlignLeft, Text.AlignHCenter, Text.AlignHCenter,
                                       Text.AlignHCenter, Text.AlignRight]

    implicitHeight: Math.max(20, cellRow.implicitHeight)

    Row {
        id: cellRow
        width: columns.width
        anchors.verticalCenter: parent.verticalCenter
        Repeater {
            model: 5
            Label {
                required property int index
                width: columns.width * columns.shares[index] / 12
                leftPadding: index === 0 ? 0 : 2
                text: columns.cells[index] ?? ""
                horizontalAlignment: columns.alignments[index]
                verticalAlignment: Text.AlignVCenter
                wrapMode: index === 0 ? Text.Wrap : Text.NoWrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.bold: columns.bold
                font.strikeout: columns.struck
                color: columns.textColor
            }
        }
    }
}
