import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// Six boxes over one hidden field: digits only, numeric keyboard. `completed` fires
// when the sixth digit is typed, `submitted` when Enter is pressed in them.
Item {
    id: boxes
    objectName: "otpBoxes"
    property string code: ""
    signal edited(string code)
    signal completed()
    signal submitted()

    implicitWidth: 6 * 56 + 5 * 8
    implicitHeight: 56
    // A code reads left to right in every language.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    TextField {
        id: input
        objectName: "otpInput"
        anchors.fill: parent
        opacity: 0
        maximumLength: 6
        inputMethodHints: Qt.ImhDigitsOnly
        validator: RegularExpressionValidator { regularExpression: /[0-9]{0,6}/ }
        text: boxes.code
        onTextEdited: {
            boxes.edited(text)
            if (text.length === 6)
                boxes.completed()
        }
        onAccepted: boxes.submitted()
    }
    Row {
        spacing: 8
        Repeater {
            model: 6
            Rectangle {
                required property int index
                width: 56
                height: 56
                radius: 10
                color: "transparent"
                border.color: input.activeFocus && index === boxes.code.length ? "white" : "#80ffffff"
                Label {
                    anchors.centerIn: parent
                    text: boxes.code.charAt(index)
                    color: "white"
                    font.pixelSize: 22
                }
            }
        }
    }
    MouseArea { anchors.fill: parent; onClicked: input.forceActiveFocus() }
}
