import QtQuick

// A band with only its top corners curved: a rounded rectangle whose lower corners
// reach past the bottom edge and are clipped away (an overlay would double a
// translucent colour).
Item {
    id: band
    property color color
    property real radius: 10
    clip: true

    Rectangle {
        width: band.width
        height: band.height + band.radius
        radius: band.radius
        color: band.color
    }
}
