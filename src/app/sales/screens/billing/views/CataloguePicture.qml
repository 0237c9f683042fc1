import QtQuick
import Orvek

// A product's picture from its address: a pulsing light box while it loads, the
// placeholder when there is none or it fails.
Item {
    property string source

    ShownSizeImage {
        id: picture
        objectName: "cataloguePicture"
        anchors.fill: parent
        address: parent.source
        fillMode: Image.PreserveAspectCrop
        cache: true
        visible: status === Image.Ready
    }
    Rectangle {
        anchors.fill: parent
        visible: picture.status === Image.Loading
        color: AppColors.grey300
        SequentialAnimation on opacity {
            running: picture.status === Image.Loading
            loops: Animation.Infinite
            NumberAnimation { from: 1; to: 0.4; duration: 700 }
            NumberAnimation { from: 0.4; to: 1; duration: 700 }
        }
    }
    CatalogueImageError {
        anchors.fill: parent
        visible: parent.source === "" || picture.status === Image.Error
    }
}
