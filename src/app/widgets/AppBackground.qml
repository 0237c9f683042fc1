import QtQuick
import Orvek
import QtQuick.Controls.Material

// The common background of the sign-in and onboarding screens: a diagonal brand
// gradient with two translucent circles; the content goes in front.
Item {
    id: background
    default property alias content: front.data
    readonly property color brand: "#00B799"
    function brandAt(opacity) { return Qt.rgba(brand.r, brand.g, brand.b, opacity) }
    readonly property bool dark: Material.theme === Material.Dark
    readonly property color pageColor: dark ? "#121212" : "#1E1E1E"

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            orientation: Gradient.Vertical
            GradientStop { position: 0.0; color: background.dark ? background.brandAt(0.9) : background.brand }
            GradientStop { position: 0.4; color: background.brandAt(background.dark ? 0.6 : 0.92) }
            GradientStop { position: 1.0; color: background.pageColor }
        }
    }
    Rectangle {
        width: background.width * 0.6
        height: width
        radius: width / 2
        x: -background.width * 0.2
        y: -background.width * 0.2
        color: background.brandAt(background.dark ? 0.3 : 1.0)
    }
    Rectangle {
        width: background.width * 0.8
        height: width
        radius: width / 2
        x: background.width - width + background.width * 0.3
        y: background.height - height + background.width * 0.3
        color: background.brandAt(background.dark ? 0.08 : 0.1)
    }
    Item {
        id: front
        anchors.fill: parent
    }
}
