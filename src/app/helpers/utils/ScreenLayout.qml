import QtQuick
import Orvek

// The content frame of the sign-in and onboarding screens: the full width below 700,
// otherwise at most 700 wide and centred at the top.
Item {
    id: frame
    default property alias content: column.data
    readonly property real contentWidth: Math.min(width, 700)

    Item {
        id: column
        width: frame.contentWidth
        height: frame.height
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
    }
}
