import QtQuick
import Orvek

// The narrow bottom area's one panel: the catalogue or the keypad, as the
// controller's current view says.
Loader {
    id: switcher
    required property BillingController controller
    // ViewType's keys are lower-case, out of QML's reach: 1 is the catalogue.
    readonly property bool showCatalogue: (controller?.frame?.currentView ?? 0) === 1

    sourceComponent: showCatalogue ? catalogue : keypad

    Component {
        id: catalogue
        ProductGridView { controller: switcher.controller }
    }
    Component {
        id: keypad
        NumericView { controller: switcher.controller }
    }
}
