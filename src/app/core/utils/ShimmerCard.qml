import QtQuick
import Orvek
import QtQuick.Controls.Material

// A loading placeholder: a rounded card with a light sweeping across it.
// boxWidth < 0 fills the available width.
Item {
    id: card

    property real boxHeight: 48
    property real boxWidth: -1
    readonly property bool dark: Material.theme === Material.Dark
    readonly property color baseColor: dark ? AppColors.grey700 : AppColors.grey300
    readonly property color highlightColor: dark ? AppColors.grey600 : AppColors.grey100

    implicitWidth: boxWidth >= 0 ? boxWidth : (parent ? parent.width : 0)
    implicitHeight: boxHeight + 16
    width: implicitWidth
    height: implicitHeight

    Rectangle {
        id: box
        y: 8
        width: card.width
        height: card.boxHeight
        radius: Math.min(12, height / 2)
        color: card.baseColor
        clip: true

        Rectangle {
            id: sweep
            width: box.width * 0.6
            height: box.height
            x: -width
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0.0; color: card.baseColor }
                GradientStop { position: 0.5; color: card.highlightColor }
                GradientStop { position: 1.0; color: card.baseColor }
            }
            NumberAnimation on x {
                from: -sweep.width
                to: box.width
                duration: 1400
                loops: Animation.Infinite
                running: card.visible
            }
        }
    }
}
