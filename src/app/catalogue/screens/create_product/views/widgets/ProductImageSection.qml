import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// The product's picture: a preview box and the button that picks another.
ColumnLayout {
    id: section

    required property CreateProductController controller
    readonly property string path: controller?.imagePath ?? ""
    readonly property bool stored: controller?.imageIsStored ?? false
    spacing: 8

    Rectangle {
        objectName: "imageBox"
        Layout.fillWidth: true
        Layout.preferredHeight: 150
        radius: 12
        color: section.Material.theme === Material.Dark ? "#2a2a2a" : "#f1f1f1"
        border.color: section.Material.hintTextColor
        clip: true

        ColumnLayout {
            anchors.centerIn: parent
            visible: section.path.length === 0
            AppIcon { Layout.alignment: Qt.AlignHCenter; name: "image"; size: 36; color: section.Material.hintTextColor }
            Label { Layout.alignment: Qt.AlignHCenter; text: qsTr("add_product_image"); font.weight: Font.DemiBold }
            Label { Layout.alignment: Qt.AlignHCenter; text: qsTr("tap_to_select_image"); color: section.Material.hintTextColor }
        }
        MouseArea {
            anchors.fill: parent
            enabled: section.path.length === 0
            onClicked: sourceSheet.open()
        }
        ShownSizeImage {
            id: picture
            anchors.fill: parent
            visible: section.path.length > 0
            fillMode: Image.PreserveAspectCrop
            cache: true
            address: section.path.length === 0 ? "" : (section.stored ? section.path : "file:" + section.path)
            opacity: status === Image.Ready ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 300 } }
        }
        BusyIndicator { anchors.centerIn: parent; running: picture.status === Image.Loading; visible: running }
        AppIcon {
            anchors.centerIn: parent
            visible: picture.status === Image.Error
            name: "image"
            color: "#d32f2f"
        }
        RoundButton {
            objectName: "removeImage"
            visible: section.path.length > 0
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 4
            width: 32; height: 32
            contentItem: AppIcon { name: "close"; size: 16; color: section.Material.foreground }
            onClicked: section.controller.removeImage()
        }
    }
    Button {
        objectName: "uploadImage"
        Layout.fillWidth: true
        text: section.path.length > 0 ? qsTr("change_image") : qsTr("upload_image")
        icon.source: ""
        onClicked: sourceSheet.open()
    }

    PictureSourceSheet {
        id: sourceSheet
        picker: section.controller?.imagePicker ?? null
        galleryTitle: qsTr("choose_product_image")
    }
}
