import QtQuick
import QtQuick.Layouts
import Orvek

// The desk arrangement: the order column, and beside it the keypad with the
// operator column (not while refunding).
RowLayout {
    id: layout
    required property BillingController controller
    property real screenHeight: height
    property bool showKeypad: true
    spacing: 8

    OrderColumn {
        Layout.fillWidth: true
        Layout.fillHeight: true
        controller: layout.controller
        restaurantStripHeight: 30
    }

    RowLayout {
        objectName: "desktopKeypadBlock"
        visible: layout.showKeypad
        Layout.fillWidth: false
        Layout.fillHeight: false
        Layout.alignment: Qt.AlignBottom
        Layout.preferredWidth: Math.min(420, layout.width * 0.36)
        Layout.preferredHeight: Math.min(layout.height, layout.screenHeight * (layout.screenHeight > 1000 ? 0.35 : 0.45))
        Layout.rightMargin: 8
        spacing: 6

        NumericView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            controller: layout.controller
        }
        CommonButtons {
            Layout.preferredWidth: 72
            Layout.fillHeight: true
            controller: layout.controller
            besideCatalogue: true
            desktop: true
        }
    }
}
