import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// A bottom sheet of the floor plan: a drag handle, an optional title and rows of
// actions, each a `SheetAction`-like map: {name, icon, title, subtitle,
// destructive, enabled}. A row's tap closes the sheet and names its action.
Drawer {
    id: sheet

    property string title: ""
    property var actions: []
    signal chosen(string name)

    edge: Qt.BottomEdge
    width: parent ? parent.width : 0
    height: content.implicitHeight + 24
    modal: true
    Overlay.modal: Rectangle { color: "#59000000" }
    enter: Transition { NumberAnimation { property: "position"; to: 1; duration: 220; easing.type: Easing.OutCubic } }
    exit: Transition { NumberAnimation { property: "position"; to: 0; duration: 180; easing.type: Easing.InCubic } }
    background: Rectangle { color: Theme.surface; radius: 16 }

    ColumnLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 12
        spacing: 4

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 40
            Layout.preferredHeight: 4
            radius: 2
            color: Theme.border
        }
        Label {
            visible: sheet.title !== ""
            Layout.fillWidth: true
            Layout.topMargin: 8
            text: sheet.title
            font.pixelSize: 18
            font.weight: Font.DemiBold
            elide: Text.ElideRight
        }
        Repeater {
            model: sheet.actions
            ItemDelegate {
                id: row
                required property var modelData
                readonly property bool usable: modelData.enabled !== false
                readonly property color tint: modelData.destructive ? Theme.error : Theme.text
                objectName: "sheetAction_" + modelData.name
                Layout.fillWidth: true
                opacity: usable ? 1 : 0.5
                onClicked: {
                    if (!usable)
                        return
                    sheet.close()
                    sheet.chosen(modelData.name)
                }
                contentItem: RowLayout {
                    spacing: 16
                    AppIcon { name: row.modelData.icon; size: 24; color: row.tint }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label { Layout.fillWidth: true; text: row.modelData.title; color: row.tint; font.weight: Font.DemiBold }
                        Label {
                            Layout.fillWidth: true
                            text: row.modelData.subtitle
                            color: Theme.secondaryText
                            font.pixelSize: 12
                            wrapMode: Text.WordWrap
                        }
                    }
                }
            }
        }
    }
}
