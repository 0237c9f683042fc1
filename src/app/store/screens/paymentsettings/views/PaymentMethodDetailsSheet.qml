import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// One method's four flags as Yes/No switches, redrawn from the store's list at
// each change. Taps are kept until "Save" writes them; "Cancel" drops them.
// Removing asks first. Save and Remove stay in the sheet, greyed where the member's
// role lacks their right, which the line over them names.
Drawer {
    id: sheet

    property StorePaymentSettingsController controller: null
    property bool canEdit: false
    property bool canDelete: false
    // The rights the member's role lacks for editing and removing, in words.
    property var refusals: []
    property string methodId: ""
    property string label: ""
    // The flags as they were when the sheet opened: shown should the method leave the list.
    property var openedFlags: ({})
    readonly property var liveFlags: controller ? (controller.revision, controller.flagsOf(methodId)) : ({})
    readonly property var storedFlags: Object.keys(liveFlags).length > 0 ? liveFlags : openedFlags
    // The flags tapped since the sheet opened, flag → value.
    property var pendingFlags: ({})
    readonly property var shownFlags: Object.assign({}, storedFlags, pendingFlags)
    readonly property bool changed: Object.keys(pendingFlags).some(flag => pendingFlags[flag] !== storedFlags[flag])

    edge: Qt.BottomEdge
    width: parent ? parent.width : 0
    height: content.implicitHeight + 40
    modal: true

    onAboutToShow: pendingFlags = ({})

    function request(flag, value) {
        if (!sheet.canEdit)
            return
        const pending = Object.assign({}, sheet.pendingFlags)
        pending[flag] = value
        sheet.pendingFlags = pending
    }

    function save() {
        if (sheet.canEdit && sheet.controller) {
            for (const flag of Object.keys(sheet.pendingFlags)) {
                if (sheet.pendingFlags[flag] !== sheet.storedFlags[flag])
                    sheet.controller.setFlag(sheet.methodId, flag, sheet.pendingFlags[flag])
            }
        }
        sheet.pendingFlags = ({})
        sheet.close()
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
        Label { text: qsTr("payment_method_details"); opacity: 0.75 }

        YesNoSwitch {
            objectName: "allowSales"
            Layout.fillWidth: true
            text: qsTr("allow_sales")
            value: sheet.shownFlags["enabled_for_sale"] ?? null
            editable: sheet.canEdit
            onRequested: (value) => sheet.request("enabled_for_sale", value)
        }
        YesNoSwitch {
            objectName: "allowRefunds"
            Layout.fillWidth: true
            text: qsTr("allow_refunds")
            value: sheet.shownFlags["enabled_for_refund"] ?? null
            editable: sheet.canEdit
            onRequested: (value) => sheet.request("enabled_for_refund", value)
        }
        YesNoSwitch {
            objectName: "allowSplit"
            Layout.fillWidth: true
            text: qsTr("allow_split")
            value: sheet.shownFlags["allow_split"] ?? null
            editable: sheet.canEdit
            onRequested: (value) => sheet.request("allow_split", value)
        }
        YesNoSwitch {
            objectName: "allowDeclare"
            Layout.fillWidth: true
            text: qsTr("allow_close_cash_declare")
            value: sheet.shownFlags["allow_declare"] ?? null
            editable: sheet.canEdit
            onRequested: (value) => sheet.request("allow_declare", value)
        }

        MissingRightsNote { refusals: sheet.refusals }

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 8
            spacing: 12
            Button {
                objectName: "cancelButton"
                visible: sheet.canEdit || sheet.canDelete
                Layout.fillWidth: true
                text: qsTr("cancel")
                flat: true
                onClicked: {
                    sheet.pendingFlags = ({})
                    sheet.close()
                }
            }
            Button {
                objectName: "removeButton"
                enabled: sheet.canDelete
                Layout.fillWidth: true
                text: qsTr("remove")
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
                objectName: "saveButton"
                enabled: sheet.canEdit && sheet.changed
                Layout.fillWidth: true
                text: qsTr("save")
                highlighted: true
                onClicked: sheet.save()
            }
            Button {
                objectName: "closeButton"
                visible: !sheet.canEdit && !sheet.canDelete
                Layout.fillWidth: true
                text: qsTr("close")
                onClicked: sheet.close()
            }
        }
    }
}
