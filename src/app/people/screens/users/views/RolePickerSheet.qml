import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// The roles to choose from, searched by name; a tap chooses and closes. A role the
// member may not give out is shown disabled, with the reason in place of its kind.
Drawer {
    id: sheet

    required property CreateUserController controller
    readonly property int roleCount: controller ? controller.roleCount : 0
    readonly property int matchCount: controller ? controller.matchingRoles.count : 0

    edge: Qt.BottomEdge
    width: parent ? parent.width : 0
    height: Math.min((parent ? parent.height : 0) * 0.9, content.implicitHeight + 48)
    modal: true

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 16
        spacing: 8

        Rectangle { Layout.alignment: Qt.AlignHCenter; width: 40; height: 4; radius: 2; color: "#9e9e9e" }
        TextField {
            id: search
            objectName: "roleSearchField"
            Layout.fillWidth: true
            placeholderText: "Search role..."
            onTextEdited: sheet.controller.roleSearch = text
            ToolButton {
                visible: sheet.controller !== null && sheet.controller.roleSearch.length > 0
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                contentItem: AppIcon { name: "close"; color: sheet.Material.foreground }
                onClicked: { search.clear(); sheet.controller.clearSearch() }
            }
        }
        Label {
            visible: sheet.roleCount === 0
            Layout.alignment: Qt.AlignHCenter
            Layout.margins: 24
            text: "No roles available"
        }
        Label {
            visible: sheet.roleCount > 0 && sheet.matchCount === 0
            Layout.alignment: Qt.AlignHCenter
            Layout.margins: 24
            text: "No roles match your search"
        }
        ListView {
            objectName: "rolePickerList"
            visible: sheet.matchCount > 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            implicitHeight: contentHeight
            clip: true
            model: sheet.controller ? sheet.controller.matchingRoles : null
            delegate: ItemDelegate {
                id: row
                required property string roleId
                required property string name
                required property bool isDefault
                required property string block
                width: ListView.view.width
                enabled: block.length === 0
                contentItem: RowLayout {
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label { Layout.fillWidth: true; text: row.name; font.weight: Font.DemiBold; elide: Text.ElideRight }
                        Label {
                            Layout.fillWidth: true
                            text: row.block.length > 0 ? row.block : row.isDefault ? "Default role" : "Custom role"
                            wrapMode: Text.Wrap
                            opacity: 0.7
                        }
                    }
                    AppIcon {
                        visible: sheet.controller !== null && sheet.controller.selectedRoleId === row.roleId // qmllint disable unqualified
                        name: "check"
                        color: sheet.Material.primary // qmllint disable unqualified
                    }
                }
                onClicked: {
                    sheet.controller.selectRole(row.roleId) // qmllint disable unqualified
                    sheet.close() // qmllint disable unqualified
                }
            }
        }
    }
}
