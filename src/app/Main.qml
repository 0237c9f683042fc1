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

    // Found once: the language controller is permanent.
    readonly property var languageController: Registry.find("AppLanguageController")

    color: Theme.screenBackground
    font.family: Theme.fontFamily
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.primary: Theme.primary
    Material.accent: Theme.primary
    Material.background: Theme.surface
    Material.foreground: Theme.text

    AppShell {
        anchors.fill: parent
        LayoutMirroring.enabled: window.languageController ? window.languageController.rightToLeft : false
        LayoutMirroring.childrenInherit: true
    }
}
