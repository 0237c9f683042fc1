import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// The menu's collapsing bar: logo, greeting and name when expanded, the store name
// when collapsed; notifications and the sales screen at the end.
Item {
    id: bar
    required property Menucontroller controller
    property real expandedHeight: 150
    property real collapsedHeight: 56
    readonly property real collapse: Math.max(0, Math.min(1, (height - collapsedHeight) / (expandedHeight - collapsedHeight)))
    readonly property string greeting: controller?.greeting() ?? ""
    clip: true

    // The brand gradient is partly see-through: the menu scrolling under the bar
    // must not show through it.
    Rectangle {
        anchors.fill: parent
        color: bar.Material.background
    }
    AppBackground {
        anchors.fill: parent
    }

    RowLayout {
        anchors.left: parent.left
        anchors.right: actions.left
        anchors.bottom: parent.bottom
        anchors.margins: 16
        spacing: 12
        // The greeting is gone by the half-way point and the store name only comes
        // after it, so the two never show over each other mid-scroll.
        opacity: Math.max(0, 2 * bar.collapse - 1)

        StoreLogo {
            url: bar.controller?.storeLogoUrl ?? ""
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                objectName: "greeting"
                text: qsTr(bar.greeting)
                color: "white"
            }
            Label {
                objectName: "memberName"
                text: (bar.controller?.userName ?? "") || (bar.controller?.businessName ?? "")
                font.bold: true
                font.pixelSize: 18
                color: "white"
                elide: Text.ElideRight
                Layout.fillWidth: true
                // Under the greeting in either direction: left implicit, a name in
                // Latin letters kept to the left under an Arabic greeting on the right.
                horizontalAlignment: Text.AlignLeft
            }
        }
        SunMoonSwitch {
            Layout.alignment: Qt.AlignBottom
        }
    }

    Label {
        objectName: "collapsedTitle"
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: actions.verticalCenter
        text: bar.controller?.businessName ?? ""
        font.bold: true
        font.pixelSize: 18
        color: "white"
        opacity: Math.max(0, 1 - 2 * bar.collapse)
    }

    Row {
        id: actions
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.topMargin: 4
        anchors.rightMargin: 8
        height: 48
        ToolButton {
            contentItem: AppIcon { name: "bell"; color: "white"; size: 22 }
            HoverToolTip { text: qsTr("notifications") }
            onClicked: Router.push("/notifications")
        }
        ToolButton {
            contentItem: AppIcon { name: "dialpad"; color: "white"; size: 22 }
            HoverToolTip { text: qsTr("dialpad") }
            onClicked: bar.controller.runQuickAction(0)
        }
    }
}
