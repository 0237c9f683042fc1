import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// Up to three quick actions, as cards 110 wide in a row that scrolls sideways.
ColumnLayout {
    id: section
    required property Menucontroller controller
    spacing: 8

    MenuSectionHeading {
        text: qsTr("quick_actions")
        badge: qsTr("fast_access")
    }
    ListView {
        objectName: "quickActions"
        Layout.fillWidth: true
        Layout.preferredHeight: 90
        orientation: ListView.Horizontal
        spacing: 12
        clip: true
        model: section.controller?.quickActions ?? []
        delegate: ItemDelegate {
            required property var modelData
            objectName: "quickAction:" + modelData.label
            width: 110
            height: 90
            background: Rectangle {
                radius: 12
                color: Qt.rgba(Qt.color(modelData.color).r, Qt.color(modelData.color).g, Qt.color(modelData.color).b, 0.12)
            }
            contentItem: ColumnLayout {
                spacing: 6
                MenuGlyph {
                    Layout.alignment: Qt.AlignHCenter
                    name: modelData.icon
                    tint: modelData.color
                }
                Label {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.maximumWidth: 100
                    text: qsTr(modelData.label)
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
            onClicked: section.controller.runQuickAction(modelData.kind)
        }
    }
}
