import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// One method of the store's list: a grip to drag it by, its label, and a chevron
// when a tap opens its details. A dragged card is lifted.
Pane {
    id: card

    property string label: ""
    property bool tappable: false
    property bool dragging: false
    signal tapped()

    // The lift of a dragged card, eased in and out up to 6.
    property real lift: dragging ? 6 : 1
    Behavior on lift { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }

    padding: 12
    contentHeight: row.implicitHeight
    Material.elevation: lift
    scale: 1 + (lift - 1) * 0.004
    z: lift
    background: Rectangle {
        radius: 12
        color: card.Material.dialogColor
        border.color: card.dragging ? card.Material.primary : Theme.border
        // A shadow that deepens with the lift.
        Rectangle {
            z: -1
            anchors.fill: parent
            anchors.topMargin: card.lift
            anchors.bottomMargin: -card.lift
            radius: parent.radius
            color: Qt.rgba(0, 0, 0, 0.04 * card.lift)
        }
    }

    MouseArea {
        anchors.fill: parent
        enabled: card.tappable
        cursorShape: card.tappable ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: card.tapped()
    }

    RowLayout {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 12

        Column {
            objectName: "gripMark"
            spacing: 4
            Repeater {
                model: 2
                Rectangle { width: 5; height: 5; radius: 2.5; color: Theme.hint }
            }
        }
        Label {
            objectName: "paymentMethodLabel"
            Layout.fillWidth: true
            text: card.label
            elide: Text.ElideRight
            font.pixelSize: 16
            font.weight: Font.DemiBold
        }
        AppIcon {
            objectName: "detailsMark"
            visible: card.tappable
            name: "chevron"
            size: 20
            color: Theme.secondaryText
        }
    }
}
