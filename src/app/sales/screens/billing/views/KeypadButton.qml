import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// One key of the sales keypad. A tap sends the key string to the keypad grammar and
// does nothing else. In the keypad rows a key keeps its size; in the operator column
// (fill set) it takes its flex share of the column. A key whose action the member's
// role does not allow is greyed and takes no tap; its tooltip names the right.
Item {
    id: key

    required property string keyString
    required property BillingController controller
    objectName: "keypadKey" + keyString
    property int flex: 1
    property bool fill: false

    readonly property string tone: KeypadKeys.tone(keyString)
    readonly property color toneColor: tone === "equals" ? "#2E7D32"
                                     : tone === "clear" ? "#D32F2F"
                                     : tone === "operator" ? "#546E7A"
                                     : tone === "digit" ? "#36454F"
                                     : AppColors.grey500
    readonly property string face: KeypadKeys.face(keyString, StoreFormat.symbol)
    readonly property string neededRight: KeypadKeys.neededRight(keyString)
    readonly property Session session: controller ? controller.session : null
    readonly property bool allowed: neededRight.length === 0
                                    || (session !== null && session.flags[neededRight] === true)

    implicitWidth: 55
    implicitHeight: 45
    Layout.fillWidth: fill
    Layout.fillHeight: fill
    Layout.preferredHeight: fill ? implicitHeight * flex : implicitHeight

    function press() {
        if (allowed)
            controller?.keypad?.onButtonPressed(keyString)
    }

    // The raised edge.
    Rectangle {
        anchors.fill: cap
        anchors.topMargin: 2
        anchors.bottomMargin: -2
        radius: cap.radius
        color: Qt.darker(key.toneColor, 1.6)
    }
    Rectangle {
        id: cap
        anchors.fill: parent
        anchors.bottomMargin: 2
        radius: 8
        color: !key.allowed ? AppColors.grey500
             : pointer.pressed ? Qt.darker(key.toneColor, 1.2) : key.toneColor
        opacity: key.allowed ? 1 : 0.5
        Label {
            anchors.fill: parent
            text: key.face
            color: "white"
            font.pixelSize: KeypadKeys.fontSize(key.keyString)
            font.weight: Font.DemiBold
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            fontSizeMode: Text.Fit
            minimumPixelSize: 10
        }
    }

    MouseArea {
        id: pointer
        anchors.fill: parent
        hoverEnabled: true
        onClicked: key.press()
    }

    ToolTip.visible: pointer.containsMouse
    ToolTip.delay: 400
    ToolTip.text: allowed || session === null ? KeypadKeys.tooltip(keyString, controller?.keypad.keyTooltips ?? ({}))
                                              : session.missingRight(neededRight)
}
