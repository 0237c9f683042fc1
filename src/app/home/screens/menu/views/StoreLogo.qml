import QtQuick
import QtQuick.Controls
import Orvek

// The store's logo, 60 by 60 and round: the image from a network address, a shimmering
// block while it loads, the default avatar without one or when it fails.
Item {
    id: logo
    property string url: ""
    readonly property bool isNetworkAddress: /^https?:\/\/[^\/\s]+/i.test(url.trim())
    implicitWidth: 60
    implicitHeight: 60

    Rectangle {
        id: avatar
        anchors.fill: parent
        radius: 30
        color: "#FFFFFF"
        opacity: 0.9
        visible: !logo.isNetworkAddress || image.status === Image.Error
        AppIcon {
            anchors.centerIn: parent
            name: "store"
            size: 30
            color: "#00B799"
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: 30
        color: "#E0E0E0"
        visible: logo.isNetworkAddress && image.status === Image.Loading
        SequentialAnimation on opacity {
            running: parent.visible
            loops: Animation.Infinite
            NumberAnimation { from: 0.4; to: 1; duration: 700 }
            NumberAnimation { from: 1; to: 0.4; duration: 700 }
        }
    }
    ShownSizeImage {
        id: image
        anchors.fill: parent
        address: logo.isNetworkAddress ? logo.url.trim() : ""
        fillMode: Image.PreserveAspectCrop
        visible: status === Image.Ready
    }
}
