import QtQuick
import QtQuick.Controls
import Orvek

// The home page view: the menu, the sales screen and the table board side by side,
// as the billing modes allow. Arrow keys and swipes move one page at a time; the back
// action asks whether to leave the application.
Page {
    id: page
    required property HomeController controller
    focus: true

    Component.onCompleted: forceActiveFocus()

    Keys.onPressed: (event) => {
        if (event.isAutoRepeat) {
            event.accepted = false
            return
        }
        if (!controller)
            return
        if (event.key === Qt.Key_Right)
            event.accepted = controller.stepPage(1)
        else if (event.key === Qt.Key_Left)
            event.accepted = controller.stepPage(-1)
        else if (event.key === Qt.Key_Back || event.key === Qt.Key_Escape) {
            event.accepted = true
            controller.confirmExit()
        }
    }

    SwipeView {
        id: pages
        objectName: "homePages"
        anchors.fill: parent
        clip: true
        // The pages stand left to right in every language: a right-to-left list keeps
        // a stale offset once its pages change width (a resized window) and the sales
        // screen slid off the edge. Each page mirrors its own contents.
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true

        // True while the pages are being (re)built: the index the view passes through
        // then is not a page change of the member's.
        property bool rebuilding: true

        function jumpTo(index) {
            contentItem.highlightMoveDuration = 0
            setCurrentIndex(index)
        }
        function animateTo(index, duration) {
            contentItem.highlightMoveDuration = duration
            setCurrentIndex(index)
        }

        // Once the pages stand, show the controller's page and follow changes again.
        function settle() {
            if (!page.controller)
                return
            jumpTo(page.controller.currentPageIndex)
            rebuilding = false
        }

        Component.onCompleted: Qt.callLater(settle)
        onCurrentIndexChanged: if (!rebuilding) page.controller?.pageShown(currentIndex)

        Repeater {
            model: page.controller?.pageOrder ?? []
            delegate: Loader {
                required property int modelData
                active: true
                LayoutMirroring.enabled: page.LayoutMirroring.enabled
                LayoutMirroring.childrenInherit: true
                sourceComponent: modelData === HomePageType.Menu ? menuPage
                               : modelData === HomePageType.Billing ? billingPage
                               : restaurantPage
            }
        }
    }

    Connections {
        target: page.controller
        function onPagesRebuilding() { pages.rebuilding = true }
        function onPageOrderChanged() { Qt.callLater(pages.settle) }
        function onPageMoveRequested(index, durationMs) {
            if (durationMs <= 0)
                pages.jumpTo(index)
            else
                pages.animateTo(index, durationMs)
        }
    }

    Component {
        id: menuPage
        MenuView {
            controller: page.controller?.menu ?? null
        }
    }
    Component {
        id: billingPage
        HomeSalesPage { home: page.controller }
    }
    Component {
        id: restaurantPage
        HomeTableBoardPage { home: page.controller }
    }
}
