import QtQuick
import QtQuick.Layouts
import Orvek

// The bottom panel. Over 400 wide: the catalogue, and below 1024 also the keypad
// (while shown) and the operator column. 400 or less: the catalogue or the keypad,
// switched, beside the operator column. From 1024 the keypad stands beside the order.
Item {
    id: panel
    required property BillingController controller
    property real screenHeight: height

    readonly property real w: width
    readonly property bool wide: w > 400
    readonly property bool midWidth: wide && w < 1024

    TopRoundedBand {
        anchors.fill: parent
        radius: 16
        color: AppColors.withAlpha(Theme.text, Theme.dark ? 0.08 : 0.05)
    }

    RowLayout {
        objectName: "bottomWideRow"
        visible: panel.wide
        anchors.fill: parent
        anchors.margins: 8
        spacing: 8

        ProductGridView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.alignment: Qt.AlignBottom
            controller: panel.controller
        }
        NumericView {
            objectName: "bottomKeypad"
            visible: panel.midWidth && (panel.controller?.frame?.isNumericViewVisible ?? true)
            Layout.preferredWidth: Math.min(320, panel.w * 0.42)
            Layout.fillHeight: true
            controller: panel.controller
        }
        CommonButtons {
            objectName: "midWidthOperators"
            visible: panel.midWidth
            Layout.preferredWidth: 64
            Layout.fillHeight: true
            controller: panel.controller
            besideCatalogue: true
        }
    }

    RowLayout {
        objectName: "bottomNarrowRow"
        visible: !panel.wide
        anchors.fill: parent
        anchors.margins: 8
        spacing: 6

        BottomSectionSwitcher {
            Layout.fillWidth: true
            Layout.fillHeight: true
            controller: panel.controller
        }
        CommonButtons {
            objectName: "narrowOperators"
            Layout.preferredWidth: 60
            Layout.fillHeight: true
            controller: panel.controller
            besideCatalogue: false
        }
    }
}
