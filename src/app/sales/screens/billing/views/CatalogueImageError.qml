import QtQuick
import Orvek

// The picture of a product that has none, or whose picture failed to load.
Rectangle {
    color: AppColors.grey300
    AppIcon {
        anchors.centerIn: parent
        name: "star"
        color: AppColors.grey500
        size: Math.min(60, parent.width * 0.6, parent.height * 0.6)
    }
}
