import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// The main menu: greeting and store, the open cash sequence's figures, quick actions,
// every screen by category as the member's permissions allow, promotions, sign-out
// and the version.
Page {
    id: page
    required property Menucontroller controller

    readonly property real expandedBarHeight: 150
    readonly property real collapsedBarHeight: 56

    // Once per entry: the figures reload here and when a screen reports a change,
    // never on a repaint.
    Component.onCompleted: controller?.refreshFigures()

    Flickable {
        id: scroller
        objectName: "menuScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: body.implicitHeight + page.expandedBarHeight + 24
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: body
            y: page.expandedBarHeight + 12
            x: 16
            width: scroller.width - 32
            spacing: 20

            MenuQuickFigures {
                objectName: "quickFigures"
                Layout.fillWidth: true
                visible: page.controller?.showQuickFigures ?? false
                controller: page.controller
            }
            MenuQuickActions {
                Layout.fillWidth: true
                controller: page.controller
            }
            Label {
                objectName: "restaurantModeHint"
                Layout.fillWidth: true
                visible: page.controller?.showRestaurantModeHint ?? false
                text: qsTr("restaurant_mode_off_on_device")
                wrapMode: Text.Wrap
                font.italic: true
                color: "#FB8C00"
            }
            MenuSectionHeading { text: qsTr("main_menu") }
            Repeater {
                model: page.controller?.categories ?? []
                delegate: MenuCategoryCard {
                    required property var modelData
                    Layout.fillWidth: true
                    category: modelData
                    onItemTapped: (title) => page.controller.openMenuItem(title)
                    onExpandedToggled: (expanded) => page.controller.setCategoryExpanded(modelData.title, expanded)
                }
            }
            PromoCarousel {
                Layout.fillWidth: true
                controller: page.controller
            }
            Button {
                objectName: "signOutButton"
                Layout.fillWidth: true
                Material.elevation: 2
                text: qsTr("sign_out")
                onClicked: page.controller.signOut()
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: page.controller?.appVersion ?? ""
                font.pixelSize: 11
                color: Material.hintTextColor
            }
        }
    }

    MenuAppBar {
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: Math.max(page.collapsedBarHeight, page.expandedBarHeight - scroller.contentY)
        expandedHeight: page.expandedBarHeight
        collapsedHeight: page.collapsedBarHeight
        controller: page.controller
    }
}
