import QtQuick
import QtQuick.Controls
import Orvek

// A floor's plan picture as a small rounded square: a placeholder while it
// loads, a floor icon when there is none or it cannot be loaded.
Item {
    id: thumb

    property string source: ""
    property int imageStatus: Image.Null

    implicitWidth: 40
    implicitHeight: 40

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: AppColors.withAlpha(Theme.border, 0.3)
        clip: true
        Image {
            anchors.fill: parent
            visible: thumb.imageStatus === Image.Ready
            source: thumb.source
            sourceSize.width: 96
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            onStatusChanged: thumb.imageStatus = status
        }
    }
    ShimmerCard {
        anchors.fill: parent
        visible: thumb.imageStatus === Image.Loading
        boxWidth: thumb.width
        boxHeight: thumb.height
    }
    AppIcon {
        anchors.centerIn: parent
        visible: thumb.source === "" || thumb.imageStatus === Image.Error
        name: "floor"
        size: 22
        color: "#BDBDBD"
    }
}
