import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// "/create-cetegory": one name field; creates or renames a category.
Page {
    id: page

    required property CreateCetegoryController controller
    readonly property bool busy: controller?.isBusy ?? false
    readonly property string fieldError: (controller?.validationError ?? "") !== "" ? controller.validationError
                                                                                   : (controller?.nameError ?? "")

    objectName: "createCetegoryView"
    background: Rectangle { color: Theme.screenBackground }
    header: CentredTitleBar { title: (page.controller?.isEditing ?? false) ? qsTr("update_category") : qsTr("create_category"); popResult: false }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 8

        TextField {
            objectName: "categoryNameField"
            Layout.fillWidth: true
            Layout.maximumWidth: 700
            Layout.alignment: Qt.AlignHCenter
            placeholderText: "Category Name"
            text: page.controller?.name ?? ""
            onTextEdited: if (page.controller) page.controller.name = text
        }
        NameLimit {
            objectName: "categoryNameFieldLimit"
            Layout.maximumWidth: 700
            Layout.alignment: Qt.AlignHCenter
            kind: "category"
            text: page.controller?.name ?? ""
            fieldMessage: page.fieldError
        }
        // The field's message, else what the backend refused: one line, its room kept.
        FieldMessage {
            objectName: "categoryNameError"
            Layout.maximumWidth: 700
            Layout.alignment: Qt.AlignHCenter
            text: page.fieldError !== "" ? page.fieldError : (page.controller?.generalError ?? "")
        }
        Item { Layout.fillHeight: true }
        RowLayout {
            Layout.fillWidth: true
            Layout.maximumWidth: 700
            Layout.alignment: Qt.AlignHCenter
            spacing: 12
            Button {
                objectName: "cancelButton"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: qsTr("cancel")
                flat: true
                onClicked: page.controller?.cancel()
            }
            Button {
                objectName: "saveCategoryButton"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                highlighted: true
                enabled: !page.busy
                text: page.busy ? "" : ((page.controller?.isEditing ?? false) ? qsTr("update") : qsTr("create"))
                onClicked: page.controller?.save()
                BusyIndicator {
                    anchors.centerIn: parent
                    width: 22
                    height: 22
                    running: page.busy
                    visible: page.busy
                    Material.accent: "white"
                }
            }
        }
    }
}
