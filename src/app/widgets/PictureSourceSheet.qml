import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// Camera or gallery for a new picture (a product's, a floor's plan, the store's logo):
// the picker keeps a copy under the picture policy and hands it on. The sheet closes
// either way.
Drawer {
    id: sheet

    required property ImagePicker picker
    // The title of the gallery's file dialog.
    property string galleryTitle: qsTr("gallery")
    readonly property bool hasCamera: sheet.picker?.hasCamera ?? false

    parent: Overlay.overlay
    edge: Qt.BottomEdge
    width: parent ? parent.width : 0
    height: sources.implicitHeight + 48
    modal: true

    RowLayout {
        id: sources
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 24
        spacing: 16
        Button {
            objectName: "cameraSource"
            Layout.fillWidth: true
            visible: sheet.hasCamera
            flat: true
            contentItem: Row {
                spacing: 8
                AppIcon { name: "camera"; size: 20; color: Theme.primary; anchors.verticalCenter: parent.verticalCenter }
                Label { text: qsTr("camera"); color: Theme.primary; anchors.verticalCenter: parent.verticalCenter }
            }
            background: Rectangle { implicitHeight: 48; radius: 8; color: "transparent"; border.color: Theme.primary }
            onClicked: {
                sheet.close()
                sheet.picker?.takePhoto()
            }
        }
        Label {
            Layout.fillWidth: true
            visible: !sheet.hasCamera
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: qsTr("no_camera_found")
            color: sheet.Material.hintTextColor
        }
        Button {
            objectName: "gallerySource"
            Layout.fillWidth: true
            flat: true
            contentItem: Row {
                spacing: 8
                AppIcon { name: "image"; size: 20; color: Theme.primary; anchors.verticalCenter: parent.verticalCenter }
                Label { text: qsTr("gallery"); color: Theme.primary; anchors.verticalCenter: parent.verticalCenter }
            }
            background: Rectangle { implicitHeight: 48; radius: 8; color: "transparent"; border.color: Theme.primary }
            onClicked: {
                sheet.close()
                FileChooser.choosePicture(sheet.galleryTitle, url => sheet.picker?.useGalleryFile(url))
            }
        }
    }
}
