import QtQuick
import QtQuick.Controls
import Orvek

// The sales screen: the order column (top bar, order header, order lines) and the
// panels below or beside it, laid out for a wide desk screen or a narrow window.
// It is the view of "/billing" and the sales page of the home view, both on the one
// order controller.
FocusScope {
    id: view
    required property BillingController controller

    // The home view hands the key focus over only while its sales page is shown.
    property bool keyFocusWanted: true
    // Standing on "/billing" itself rather than inside the home view.
    readonly property bool isRouteView: StackView.view !== null

    readonly property bool isDesktop: width >= 1024
    readonly property bool refundMode: (controller?.context?.isRefund ?? false) && !(controller?.context?.isEdit ?? false)

    function takeFocus() {
        if (keyFocusWanted && !keyListener.activeFocus)
            keyListener.forceActiveFocus()
    }

    onKeyFocusWantedChanged: takeFocus()
    Component.onCompleted: {
        controller?.getDatasFromArguments()
        Qt.callLater(takeFocus)
    }

    // Coming back to the screen (a route above it closed) is a new entry to it.
    Connections {
        target: Router
        function onCurrentPathChanged() {
            view.controller?.getDatasFromArguments()
            Qt.callLater(view.takeFocus)
        }
    }

    // Keys that stand for a screen action rather than a keypad key.
    Connections {
        target: view.controller?.keypad ?? null
        function onKeyActionRequested(action) {
            if (action === "removeBill")
                view.controller.actions.startRemoveBill()
            else if (action === "cycleView")
                view.controller.frame.cycleView()
        }
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.screenBackground
    }

    Item {
        id: keyListener
        objectName: "salesKeyListener"
        anchors.fill: parent
        focus: true

        Keys.onPressed: (event) => {
            if (event.isAutoRepeat)
                return // a held key counts once
            if (event.key === Qt.Key_Back && view.isRouteView) {
                view.controller.actions.requestBack()
                event.accepted = true
                return
            }
            if (view.controller?.keypad?.handleHardwareKey(event.key, event.text, event.modifiers))
                event.accepted = true
        }

        Loader {
            id: orderLayout
            objectName: "salesOrderLayout"
            width: parent.width
            // Shares of the height: 6 above the bottom panel's 5 on a desk screen, 4 on a
            // narrow one; in refund mode all but the refund bar.
            height: view.refundMode ? parent.height - refundBar.height
                                    : Math.round(parent.height * 6 / (view.isDesktop ? 11 : 10))
            sourceComponent: view.isDesktop ? desktopLayout : mobileLayout
        }

        RefundBar {
            id: refundBar
            visible: view.refundMode
            anchors.bottom: parent.bottom
            width: parent.width
            controller: view.controller
        }

        BottomCalculatorSection {
            objectName: "bottomCalculatorSection"
            visible: !view.refundMode
            anchors.top: orderLayout.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            controller: view.controller
            screenHeight: view.height
        }
    }

    Component {
        id: desktopLayout
        DesktopLayout {
            controller: view.controller
            screenHeight: view.height
            showKeypad: !view.refundMode
        }
    }
    Component {
        id: mobileLayout
        MobileLayout {
            controller: view.controller
        }
    }
}
