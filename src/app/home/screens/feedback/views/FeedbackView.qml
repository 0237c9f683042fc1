import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// Free-text feedback with one optional file, filed by the backend with the
// issue tracker. A failed send keeps the text and the file for another try.
Page {
    id: page

    required property FeedbackController controller
    readonly property bool submitting: controller ? controller.isSubmitting : false
    readonly property string attachmentName: controller ? controller.attachmentName : ""

    background: Rectangle { color: Theme.screenBackground }
    header: CentredTitleBar { title: qsTr("Feedback"); popResult: true }

    Flickable {
        anchors.fill: parent
        anchors.bottomMargin: submit.height + 32
        contentHeight: column.implicitHeight + 32
        clip: true

        ColumnLayout {
            id: column
            x: Math.max(16, (parent.width - width) / 2)
            y: 16
            width: Math.min(700, page.width - 32)
            spacing: 12

            Row {
                Layout.alignment: Qt.AlignHCenter
                spacing: 4
                Repeater {
                    model: 5
                    AppIcon { name: "star"; color: page.Material.primary; size: 28 }
                }
            }
            Label {
                Layout.fillWidth: true
                text: "Enjoying the app? Please consider leaving a review!"
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            Button {
                objectName: "rateButton"
                Layout.fillWidth: true
                text: "Rate on App Store"
                flat: true
                background: Rectangle { implicitHeight: 44; radius: 8; color: "transparent"; border.color: page.Material.primary }
                onClicked: page.controller.openStore()
            }

            AppIcon {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 12
                name: "feedback"
                size: 56
                color: page.Material.primary
            }
            Label {
                Layout.fillWidth: true
                text: "We'd love to hear from you!"
                font.pixelSize: 20
                font.weight: Font.DemiBold
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            Label {
                Layout.fillWidth: true
                text: "Please share your feedback, suggestions, or report any issues you've encountered."
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: Theme.secondaryText
            }

            TextArea {
                objectName: "descriptionField"
                Layout.fillWidth: true
                Layout.preferredHeight: Math.max(140, implicitHeight)
                placeholderText: "Type your feedback here..."
                wrapMode: TextEdit.Wrap
                text: page.controller ? page.controller.description : ""
                onTextChanged: if (page.controller && page.controller.description !== text) page.controller.description = text
                background: Rectangle {
                    radius: 12
                    color: "transparent"
                    border.color: (page.controller && page.controller.descriptionError.length > 0) ? Theme.error : Theme.border
                }
            }
            FieldMessage {
                objectName: "descriptionError"
                text: page.controller ? page.controller.descriptionError : ""
            }

            Label { text: "Attachment"; font.weight: Font.DemiBold }
            ItemDelegate {
                objectName: "attachBox"
                visible: page.attachmentName.length === 0
                Layout.fillWidth: true
                implicitHeight: 88
                background: Rectangle { radius: 12; color: "transparent"; border.color: Theme.border }
                contentItem: Column {
                    spacing: 6
                    AppIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "add"; color: Theme.secondaryText }
                    Label { anchors.horizontalCenter: parent.horizontalCenter; text: "Please tap to attach a file"; color: Theme.secondaryText }
                }
                onClicked: page.controller.chooseFile()
            }
            Pane {
                objectName: "attachmentCard"
                visible: page.attachmentName.length > 0
                Layout.fillWidth: true
                padding: 12
                background: Rectangle { radius: 12; color: page.Material.dialogColor; border.color: Theme.border }
                RowLayout {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    spacing: 12
                    AppIcon { name: "archive"; color: page.Material.primary }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0
                        Label { objectName: "attachmentName"; Layout.fillWidth: true; text: page.attachmentName; elide: Text.ElideMiddle }
                        Label { text: "Attachment"; font.pixelSize: 12; color: Theme.secondaryText }
                    }
                    ToolButton {
                        objectName: "removeAttachmentButton"
                        contentItem: AppIcon { name: "close"; color: Theme.error }
                        onClicked: page.controller.removeAttachment()
                    }
                }
            }
        }
    }

    BusyButton {
        id: submit
        objectName: "submitButton"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        highlighted: true
        label: "Submit Feedback"
        busy: page.submitting
        onClicked: page.controller.send()
    }
}
