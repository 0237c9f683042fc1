import QtQuick
import Orvek

// A country's small flag (24 by 16, rounded 3) from its address: a placeholder while
// it loads and an outlined flag when it cannot be shown. Without an address, the
// flag is drawn from the country's code when a font has the flags.
Item {
    id: flag

    property string url: ""
    property string isoCode: ""
    property color fallbackColor: "grey"
    readonly property string glyph: url === "" ? CountryFlags.glyph(isoCode) : ""

    implicitWidth: 24
    implicitHeight: 16

    ShownSizeImage {
        id: image
        anchors.fill: parent
        address: flag.url
        fillMode: Image.PreserveAspectCrop
        visible: status === Image.Ready
        layer.enabled: visible
    }
    ShimmerCard {
        anchors.verticalCenter: parent.verticalCenter
        y: -8
        boxWidth: 24
        boxHeight: 16
        visible: image.status === Image.Loading
    }
    Text {
        anchors.centerIn: parent
        visible: flag.glyph !== ""
        text: flag.glyph
        font.pixelSize: flag.height
    }
    AppIcon {
        anchors.centerIn: parent
        name: "flag"
        size: 18
        color: flag.fallbackColor
        visible: flag.glyph === "" && (flag.url === "" || image.status === Image.Error || image.status === Image.Null)
    }
}
