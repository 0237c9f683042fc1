import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvek

ApplicationWindow {
    id: window
    width: 1280
    height: 800
    visible: true
    title: "Orvek POS"

    // Handed in by the start-up: the language controller is permanent.
    required property AppLanguageController languageController
    readonly property bool rightToLeft: languageController?.rightToLeft ?? false

    color: Theme.screenBackground
    font.family: Theme.fontFamily
    // The brand colour is both Material's accent (buttons, focus, selection) and its
    // primary, which views read for icons, outlines and badges. App bars stay flat on
    // the screen background (AppBar).
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.accent: Theme.primary
    Material.primary: Theme.primary
    Material.background: Theme.screenBackground
    Material.foreground: Theme.text

    AppShell {
        anchors.fill: parent
        LayoutMirroring.enabled: window.rightToLeft
        LayoutMirroring.childrenInherit: true
    }

    // Dialogs, sheets and toasts stand on the overlay, outside the shell: they take
    // the same direction.
    Binding {
        target: window.Overlay.overlay ? window.Overlay.overlay.LayoutMirroring : null
        property: "enabled"
        value: window.rightToLeft
    }
    Binding {
        target: window.Overlay.overlay ? window.Overlay.overlay.LayoutMirroring : null
        property: "childrenInherit"
        value: true
    }
}
