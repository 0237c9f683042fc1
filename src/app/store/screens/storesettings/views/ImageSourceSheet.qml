import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// Camera or gallery for a new picture; the picker scales what was chosen and
// hands its local copy on. The sheet closes either way.
Drawer {
    id: sheet

    property ImagePicker picker: null

    edge: Qt.BottomEdge
    width: parent ? parent.width : 0
    height: content.implicitHeight + 48
    modal: true

    RowLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 24
        spacing: 16
        Button {
            objectName: "cameraButton"
            Layout.fillWidth: true
            text: qsTr("camera")
            flat: true
            background: Rectangle { implicitHeight: 48; radius: 8; color: "transparent"; border.color: sheet.Material.primary }
            onClicked: {
                sheet.close()
                if (sheet.picker)
                    sheet.picker.takePhoto()
            }
        }
        Button {
            objectName: "galleryButton"
            Layout.fillWidth: true
            text: qsTr("gallery")
            flat: true
            background: Rectangle { implicitHeight: 48; radius: 8; color: "transparent"; border.color: sheet.Material.primary }
            onClicked: {
                sheet.close()
                FileChooser.choosePicture(qsTr("gallery"), url => sheet.picker?.useGalleryFile(url))
            }
        }
    }
}
