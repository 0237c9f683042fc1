import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// The General tab: the fields beside the picture on a wide screen, under each
// other on a narrow one.
Item {
    id: tab

    required property CreateProductController controller
    property bool wide: true

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        ScrollView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            clip: true

            GridLayout {
                width: parent.width
                columns: tab.wide ? 2 : 1
                columnSpacing: 24
                rowSpacing: 16

                ProductFormSection {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    Layout.preferredWidth: 1
                    controller: tab.controller
                    wide: tab.wide
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    Layout.preferredWidth: 1
                    spacing: 16
                    ProductImageSection { Layout.fillWidth: true; controller: tab.controller }
                    ProductTypeSelector { visible: tab.wide; controller: tab.controller }
                    ActiveSwitchRow { Layout.fillWidth: true; controller: tab.controller }
                }
            }
        }
        EditorButtons { Layout.fillWidth: true; controller: tab.controller }
    }
}
