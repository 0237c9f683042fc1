import QtQuick
import QtQuick.Controls

// A short product code (fewer than 4 characters, an empty one included) shown on the
// picture, so that the cashier learns the codes worth typing.
Rectangle {
    property string code

    visible: code.length < 4
    implicitWidth: Math.max(18, codeLabel.implicitWidth + 10)
    implicitHeight: codeLabel.implicitHeight + 4
    radius: height / 2
    color: Qt.rgba(0, 0, 0, 0.55)
    Label {
        id: codeLabel
        anchors.centerIn: parent
        text: parent.code
        color: "white"
        font.pixelSize: 11
        font.bold: true
    }
}
