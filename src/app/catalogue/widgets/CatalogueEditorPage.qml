import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// The editor of a small catalogue row: its fields in order, "Cancel" and the save
// button. The screens add their fields as children of `fields`.
Page {
    id: page

    property CatalogueEditorController editor: null
    property string newTitle: ""
    property string editTitle: ""
    default property alias fields: form.data
    readonly property bool saving: editor?.isSaving ?? false

    background: Rectangle { color: Theme.screenBackground }
    header: CentredTitleBar {
        title: (page.editor?.isEditing ?? false) ? page.editTitle : page.newTitle
        popResult: false
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        ScrollView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            ColumnLayout {
                id: form
                width: Math.min(parent.width, 700)
                x: (parent.width - width) / 2
                spacing: 4
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.maximumWidth: 700
            Layout.alignment: Qt.AlignHCenter
            spacing: 12
            Button {
                objectName: "cancelButton"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                flat: true
                text: qsTr("cancel")
                onClicked: page.editor?.cancel()
            }
            Button {
                objectName: "saveButton"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                highlighted: true
                enabled: !page.saving
                text: page.saving ? "" : ((page.editor?.isEditing ?? false) ? qsTr("update") : qsTr("create"))
                onClicked: page.editor?.save()
                BusyIndicator {
                    anchors.centerIn: parent
                    width: 22
                    height: 22
                    running: page.saving
                    visible: page.saving
                }
            }
        }
    }
}
