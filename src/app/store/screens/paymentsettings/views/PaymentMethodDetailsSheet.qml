import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// One method's four flags as Yes/No switches, redrawn from the store's list at
// each change; taps write through the controller. Removing asks first.
Drawer {
    id: sheet

    property StorePaymentSettingsController controller: null
    property bool canEdit: false
    property bool canDelete: false
    property string methodId: ""
    property string label: ""
    // The flags as they were when the sheet opened: shown should the method leave the list.
    property var openedFlags: ({})
    readonly property var liveFlags: controller ? (controller.revision, controller.flagsOf(methodId)) : ({})
    readonly property var shownFlags: Object.keys(liveFlags).length > 0 ? liveFlags : openedFlags

    edge: Qt.BottomEdge
    width: parent ? parent.width : 0
    height: content.implicitHeight + 40
    modal: true

    function request(flag, value) {
        if (sheet.canEdit && sheet.controller)
            sheet.controller.setFlag(sheet.methodId, flag, value)
    }

    ColumnLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 20
        spacing: 12

        Rectangle { Layout.alignment: Qt.AlignHCenter; width: 40; height: 4; radius: 2; color: Theme.hint }
        Label {
            objectName: "detailsTitle"
            text: sheet.label
            font.pixelSize: 20
            font.bold: true
        }
        Label { text: "Payment Method Details"; opacity: 0.75 }

        YesNoSwitch {
            objectName: "allowSales"
            Layout.fillWidth: true
            text: "Allow Sales"
            value: sheet.shownFlags["enabled_for_sale"] ?? null
            editable: sheet.canEdit
            onRequested: (value) => sheet.request("enabled_for_sale", value)
        }
        YesNoSwitch {
            objectName: "allowRefunds"
            Layout.fillWidth: true
            text: "Allow Refunds"
            value: sheet.shownFlags["enabled_for_refund"] ?? null
            editable: sheet.canEdit
            onRequested: (value) => sheet.request("enabled_for_refund", value)
        }
        YesNoSwitch {
            objectName: "allowSplit"
            Layout.fillWidth: true
            text: "Allow Split"
            value: sheet.shownFlags["allow_split"] ?? null
            editable: sheet.canEdit
            onRequested: (value) => sheet.request("allow_split", value)
        }
        YesNoSwitch {
            objectName: "allowDeclare"
            Layout.fillWidth: true
            text: "Allow Close-Cash Declare"
            value: sheet.shownFlags["allow_declare"] ?? null
            editable: sheet.canEdit
            onRequested: (value) => sheet.request("allow_declare", value)
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 8
            spacing: 12
            Button {
                objectName: "cancelButton"
                visible: sheet.canDelete
                Layout.fillWidth: true
                text: "Cancel"
                flat: true
                onClicked: sheet.close()
            }
            Button {
                objectName: "removeButton"
                visible: sheet.canDelete
                Layout.fillWidth: true
                text: "Remove"
                Material.background: Theme.error
                Material.foreground: "white"
                onClicked: {
                    const id = sheet.methodId
                    sheet.close()
                    if (sheet.controller)
                        sheet.controller.confirmRemove(id)
                }
            }
            Button {
                objectName: "closeButton"
                visible: !sheet.canDelete
                Layout.fillWidth: true
                text: "Close"
                onClicked: sheet.close()
            }
        }
    }
}
