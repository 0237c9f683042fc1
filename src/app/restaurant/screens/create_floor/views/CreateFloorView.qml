import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// The floor editor: the floor's name and its plan picture, taken with the
// camera or chosen from the gallery. The picture is uploaded when the floor is saved.
Page {
    id: page

    required property CreateFloorController controller
    readonly property bool editing: controller ? controller.isEditing : false
    readonly property bool saving: controller ? controller.isSaving : false
    readonly property string planImage: controller ? controller.planImageUrl : ""
    readonly property bool networkImage: controller ? controller.planImageIsNetwork : false

    function fileSource(path) {
        if (path === "")
            return ""
        return path.startsWith("/") ? "file://" + path : "file:///" + path
    }

    background: Rectangle { color: Theme.screenBackground }
    header: ToolBar {
        Material.background: Theme.screenBackground
        Material.foreground: Theme.text
        Material.elevation: 0
        RowLayout {
            anchors.fill: parent
            ToolButton {
                objectName: "backButton"
                contentItem: AppIcon { name: "back"; color: Theme.text }
                onClicked: page.controller?.back()
            }
            Label {
                objectName: "screenTitle"
                Layout.fillWidth: true
                text: page.editing ? "Update Floor" : "Create Floor"
                font.pixelSize: 20
                font.weight: Font.DemiBold
                horizontalAlignment: Text.AlignHCenter
            }
            Item { implicitWidth: 48 }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        ColumnLayout {
            Layout.fillWidth: true
            Layout.maximumWidth: 700
            Layout.alignment: Qt.AlignHCenter
            spacing: 4
            Label { text: qsTr("name"); font.pixelSize: 12; color: Theme.secondaryText }
            TextField {
                objectName: "nameField"
                Layout.fillWidth: true
                placeholderText: qsTr("name")
                text: page.controller ? page.controller.name : ""
                onTextEdited: if (page.controller) page.controller.name = text
            }
            NameLimit {
                objectName: "nameFieldLimit"
                kind: "floor"
                text: page.controller ? page.controller.name : ""
                fieldMessage: page.controller ? page.controller.nameError : ""
            }
            FieldMessage {
                objectName: "nameError"
                text: page.controller ? page.controller.nameError : ""
            }
        }

        // The image box.
        Rectangle {
            objectName: "imageBox"
            Layout.fillWidth: true
            Layout.maximumWidth: 700
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredHeight: 150
            radius: 12
            color: "transparent"
            border.color: Theme.border
            clip: true

            ItemDelegate {
                objectName: "imagePlaceholder"
                anchors.fill: parent
                opacity: page.planImage === "" ? 1 : 0
                visible: opacity > 0
                Behavior on opacity { NumberAnimation { duration: 300 } }
                onClicked: sourceSheet.open()
                contentItem: Item {
                    Column {
                        spacing: 6
                        anchors.centerIn: parent
                        AppIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "image"; size: 36; color: Theme.secondaryText }
                        Label { anchors.horizontalCenter: parent.horizontalCenter; text: "Add Floor Image"; font.weight: Font.DemiBold }
                        Label { anchors.horizontalCenter: parent.horizontalCenter; text: qsTr("tap_to_select_image"); color: Theme.secondaryText; font.pixelSize: 12 }
                    }
                }
            }

            Item {
                anchors.fill: parent
                opacity: page.planImage !== "" ? 1 : 0
                visible: opacity > 0
                Behavior on opacity { NumberAnimation { duration: 300 } }
                ShownSizeImage {
                    id: picture
                    objectName: "planPicture"
                    anchors.fill: parent
                    anchors.margins: 1
                    address: page.networkImage ? page.planImage : page.fileSource(page.planImage)
                    fillMode: page.networkImage ? Image.PreserveAspectCrop : Image.PreserveAspectFit
                }
                ShimmerCard {
                    anchors.fill: parent
                    visible: picture.status === Image.Loading
                    boxHeight: parent.height
                }
                Rectangle {
                    anchors.fill: parent
                    visible: picture.status === Image.Error
                    color: "#E0E0E0"
                    AppIcon { anchors.centerIn: parent; name: "image"; size: 36; color: "#9E9E9E" }
                }
                RoundButton {
                    objectName: "removeImage"
                    anchors.top: parent.top
                    anchors.right: parent.right
                    anchors.margins: 6
                    width: 32
                    height: 32
                    contentItem: AppIcon { name: "close"; size: 16; color: "white" }
                    background: Rectangle { radius: 16; color: "#99000000" }
                    onClicked: page.controller?.removeImage()
                }
            }
        }

        Button {
            objectName: "pickImage"
            Layout.fillWidth: true
            Layout.maximumWidth: 700
            Layout.alignment: Qt.AlignHCenter
            flat: true
            contentItem: Item {
                implicitHeight: 36
                Row {
                    anchors.centerIn: parent
                    spacing: 8
                    AppIcon { name: "arrow_up"; size: 18; color: Theme.primary; anchors.verticalCenter: parent.verticalCenter }
                    Label {
                        text: page.planImage !== "" ? qsTr("change_image") : qsTr("upload_image")
                        color: Theme.primary
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }
            background: Rectangle { radius: 8; color: "transparent"; border.color: Theme.primary }
            onClicked: sourceSheet.open()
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
                implicitHeight: 48
                text: qsTr("cancel")
                onClicked: page.controller?.cancel()
            }
            BusyButton {
                objectName: "submitButton"
                Layout.fillWidth: true
                implicitHeight: 48
                highlighted: true
                label: page.editing ? qsTr("update") : qsTr("create")
                busy: page.saving
                onClicked: page.controller?.save()
            }
        }
    }

    PictureSourceSheet {
        id: sourceSheet
        objectName: "imageSourceSheet"
        picker: page.controller?.imagePicker ?? null
    }
}
