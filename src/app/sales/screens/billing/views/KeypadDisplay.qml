import QtQuick
import QtQuick.Controls
import Orvek

// The keypad's entry in an inset frame, on one line; a long entry keeps its latest
// characters in view.
Rectangle {
    id: box

    required property BillingController controller
    readonly property bool dark: Theme.dark

    implicitHeight: 48
    radius: 8
    color: dark ? "#1E1E1E" : "#ECEFF1"
    border.color: dark ? "#000000" : "#B0BEC5"
    border.width: 1

    // The inner shadow along the top edge makes the frame look pressed in.
    Rectangle {
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 1 }
        height: 4
        radius: box.radius
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(0, 0, 0, box.dark ? 0.5 : 0.15) }
            GradientStop { position: 1; color: "transparent" }
        }
    }

    Label {
        objectName: "keypadEntry"
        anchors { fill: parent; leftMargin: 10; rightMargin: 10 }
        text: KeypadKeys.display(box.controller?.keypad?.displayValue ?? "", StoreFormat.symbol)
        horizontalAlignment: Text.AlignRight
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.NoWrap
        elide: Text.ElideLeft
        font.pixelSize: 24
        font.bold: true
        color: Theme.text
    }
}
