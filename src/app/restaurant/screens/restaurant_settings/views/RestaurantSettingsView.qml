import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// The restaurant switches of this device, each changed by the members whose role
// grants it, and only while restaurant billing is on. A switch the role does not
// allow stays, greyed, and its row says which right it needs.
Page {
    id: page

    required property RestaurantSettingsController controller
    readonly property bool restaurantOn: controller?.restaurantBillingOn ?? false
    readonly property Session permissions: controller ? controller.session : null

    // Whether a row's switch is on, by the row's key.
    function settingOn(key) {
        if (!controller)
            return false
        if (key === "kot")
            return controller.isKOTEnable
        if (key === "guest_bill")
            return controller.isGuestBillEnable
        return controller.isTableTransferEnable
    }

    header: AppBar {
        ToolButton {
            objectName: "backButton"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            contentItem: AppIcon { name: "back"; color: page.Material.foreground }
            onClicked: Router.pop()
        }
        Label {
            anchors.centerIn: parent
            text: qsTr("restaurant_settings_cat")
            font.bold: true
            font.pixelSize: 18
        }
    }

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 16
        spacing: 8

        Repeater {
            model: [
                { key: "kot", title: "Enable KOT", permission: "pos.kot" },
                { key: "guest_bill", title: "Enable Guest Bill", permission: "pos.guest_bill" },
                { key: "table_transfer", title: "Enable Table Transfer", permission: "pos.table_transfer" }
            ]
            delegate: Frame {
                id: row
                required property var modelData
                readonly property bool on: page.settingOn(modelData.key)
                readonly property string refusal: Refusals.of(page.permissions, modelData.permission)
                objectName: "settingRow_" + modelData.key
                Layout.fillWidth: true

                RowLayout {
                    anchors.fill: parent
                    spacing: 12
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        // Both lines start at the same edge in either direction, and
                        // every row's switch stands at the same place on the far side.
                        Label {
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignLeft
                            text: row.modelData.title
                            font.bold: true
                            color: Theme.text
                        }
                        Label {
                            visible: !page.restaurantOn
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignLeft
                            wrapMode: Text.Wrap
                            text: "Requires Restaurant Mode to be enabled in Store Details"
                            font.italic: true
                            font.pixelSize: 12
                            color: "#FB8C00"
                        }
                        MissingRightsNote { refusals: [row.refusal] }
                    }
                    Row {
                        objectName: "toggle_" + row.modelData.key
                        Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
                        spacing: 4
                        enabled: page.restaurantOn && row.refusal.length === 0
                        opacity: enabled ? 1 : 0.3
                        Repeater {
                            model: [true, false]
                            delegate: AbstractButton {
                                required property bool modelData
                                objectName: (modelData ? "yes_" : "no_") + row.modelData.key
                                implicitWidth: 56
                                implicitHeight: 32
                                onClicked: page.controller?.toggle(row.modelData.key, modelData)
                                background: Rectangle {
                                    radius: 6
                                    border.color: Theme.border
                                    color: parent.modelData === row.on
                                           ? (parent.modelData ? Theme.primary : AppColors.withAlpha(Theme.error, 0.7))
                                           : "transparent"
                                }
                                contentItem: Label {
                                    text: parent.modelData ? qsTr("yes") : qsTr("no")
                                    horizontalAlignment: Text.AlignHCenter
                                    verticalAlignment: Text.AlignVCenter
                                    color: parent.modelData === row.on ? "white" : Theme.text
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
