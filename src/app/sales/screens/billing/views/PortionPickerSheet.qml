import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// The portion choice of a product: one tile per portion with its price; closes with
// the index of the chosen tile, or with nothing on Cancel.
Item {
    id: sheet
    property string title
    property string productName
    property var choices: []
    signal done(var result)

    implicitWidth: Math.min(400, parent ? parent.width : 400)
    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column
        width: Math.min(400, sheet.width)
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 10

        Label { text: sheet.title; font.bold: true; font.pixelSize: 18 }
        Label { text: sheet.productName; opacity: 0.7 }

        GridLayout {
            Layout.fillWidth: true
            columns: 2
            rowSpacing: 10
            columnSpacing: 10
            Repeater {
                model: sheet.choices
                delegate: Button {
                    required property var modelData
                    required property int index
                    Layout.fillWidth: true
                    Layout.preferredHeight: width / 2.5
                    text: AppTranslations.controlText(modelData.price === undefined || modelData.price === null
                                                      ? modelData.label
                                                      : modelData.label + "\n" + modelData.price)
                    onClicked: sheet.done(index)
                }
            }
        }

        Button {
            Layout.alignment: Qt.AlignRight
            flat: true
            text: qsTr("cancel")
            onClicked: sheet.done(undefined)
        }
    }
}
