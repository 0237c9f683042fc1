pragma Singleton
import QtQuick

// Colours the shared parts use besides the theme's own.
QtObject {
    readonly property color brand: "#00B799"
    readonly property color darkPageBackground: "#121212"
    readonly property color grey100: "#F5F5F5"
    readonly property color grey300: "#E0E0E0"
    readonly property color grey500: "#9E9E9E"
    readonly property color grey600: "#757575"
    readonly property color grey700: "#616161"

    // The colour at the given opacity (0 to 1).
    function withAlpha(colour, alpha) {
        return Qt.rgba(colour.r, colour.g, colour.b, alpha)
    }
}
