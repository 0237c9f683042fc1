import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// The catalogue's methods the store does not offer yet; a tap adds one and closes.
Drawer {
    id: sheet

    property StorePaymentSettingsController controller: null
    readonly property int choiceCount: controller ? controller.availableMethods.count : 0

    edge: Qt.BottomEdge
    width: parent ? parent.width : 0
    height: Math.min((parent ? parent.height : 0) * 0.9, content.implicitHeight + 40)
    modal: true

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 20
        spacing: 8

        Rectangle { Layout.alignment: Qt.AlignHCenter; width: 40; height: 4; radius: 2; color: Theme.hint }
        Label { text: qsTr("add_payment_method"); font.pixelSize: 20; font.bold: true }
        Label { text: qsTr("select_payment_method_to_add"); opacity: 0.75 }
        Label {
            objectName: "allAdded"
            visible: sheet.choiceCount === 0
            Layout.alignment: Qt.AlignHCenter
            Layout.margins: 24
            text: qsTr("all_payment_methods_added")
        }
        ListView {
            objectName: "choiceList"
            visible: sheet.choiceCount > 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            implicitHeight: contentHeight
            clip: true
            model: sheet.controller ? sheet.controller.availableMethods : null
            delegate: ItemDelegate {
                id: choice
                required property string methodId
                required property string label
                objectName: "choice_" + label
                width: ListView.view.width
                text: AppTranslations.controlText(label)
                onClicked: {
                    if (sheet.controller) // qmllint disable unqualified
                        sheet.controller.add(choice.methodId) // qmllint disable unqualified
                    sheet.close() // qmllint disable unqualified
                }
            }
        }
    }
}
