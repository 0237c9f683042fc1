import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// The options of a choice input: a tap shows the option's label in the input
// (its value when it has no label), records the choice and closes the sheet.
Drawer {
    id: sheet

    property ZatcaIntegrationController controller: null
    property var input: null
    readonly property var options: input ? (input.item.options ?? []) : []
    readonly property real screenHeight: parent ? parent.height : 0

    function openFor(target) {
        input = target
        open()
    }

    objectName: "choiceSheet"
    edge: Qt.BottomEdge
    width: parent ? parent.width : 0
    height: Math.max(screenHeight * 0.3, Math.min(screenHeight * 0.8, content.implicitHeight + 40))
    modal: true
    background: Rectangle { color: sheet.Material.dialogColor; radius: 16; Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 16; color: parent.color } }

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 20
        spacing: 8

        Rectangle { Layout.alignment: Qt.AlignHCenter; width: 40; height: 4; radius: 2; color: Theme.hint }
        Label {
            objectName: "choiceTitle"
            text: AppTranslations.fillParams(qsTr("select_field"), {field: sheet.input ? sheet.input.label : ""})
            font.pixelSize: 18
            font.bold: true
        }
        ListView {
            objectName: "choiceList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            implicitHeight: contentHeight
            clip: true
            model: sheet.options
            delegate: ItemDelegate {
                required property var modelData
                objectName: "choice_" + modelData.value
                width: ListView.view.width
                text: AppTranslations.controlText(modelData.label)
                onClicked: {
                    const shown = modelData.hasLabel ? modelData.label : modelData.value
                    sheet.input?.choose(shown, modelData.hasValue ? modelData.value : null,
                                        modelData.hasLabel ? modelData.label : null)
                    sheet.close()
                }
            }
        }
    }
}
