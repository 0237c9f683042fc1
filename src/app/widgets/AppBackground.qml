import QtQuick
import Orvek
import QtQuick.Controls.Material

// The common background of the sign-in and onboarding screens: a diagonal brand
// gradient with two soft circles behind the content.
Item {
    id: background

    default property alias content: safeArea.data
    readonly property bool dark: Material.theme === Material.Dark
    readonly property color brand: AppColors.brand

    function withAlpha(opacity) {
        return Qt.rgba(brand.r, brand.g, brand.b, opacity)
    }

    clip: true

    // The gradient runs from the top-left corner to the bottom-right one: a vertical
    // gradient on a rectangle turned onto that diagonal, as long as the diagonal and
    // wide enough to cover the corners beside it. (A Shape drew it once, and Qt's
    // software renderer of shapes crashed now and then.)
    Rectangle {
        readonly property real diagonal: Math.sqrt(background.width * background.width
                                                   + background.height * background.height)
        anchors.centerIn: parent
        width: diagonal > 0 ? 2 * background.width * background.height / diagonal + 2 : 0
        height: diagonal
        rotation: Math.atan2(-background.width, background.height) * 180 / Math.PI
        gradient: Gradient {
            GradientStop {
                position: 0.0
                color: background.dark ? background.withAlpha(0.9) : background.brand
            }
            GradientStop {
                position: 0.4
                color: background.withAlpha(background.dark ? 0.6 : 0.92)
            }
            GradientStop {
                position: 1.0
                color: background.dark ? background.Material.background : AppColors.darkPageBackground
            }
        }
    }

    Rectangle {
        x: -0.2 * background.width
        y: -0.2 * background.width
        width: 0.6 * background.width
        height: width
        radius: width / 2
        color: background.withAlpha(background.dark ? 0.3 : 1.0)
    }

    Rectangle {
        width: 0.8 * background.width
        height: width
        x: background.width + 0.3 * background.width - width
        y: background.height + 0.3 * background.width - width
        radius: width / 2
        color: background.withAlpha(background.dark ? 0.08 : 0.1)
    }

    Item {
        id: safeArea
        anchors.fill: parent
    }
}
