import QtQuick

// The content frame of a screen: the full width below 700, else at most 700 wide,
// centred at the top.
Item {
    id: layout

    default property alias content: frame.data
    readonly property real maxContentWidth: 700

    Item {
        id: frame
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(layout.width, layout.maxContentWidth)
    }
}
