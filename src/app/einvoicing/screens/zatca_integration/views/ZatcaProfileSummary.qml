import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// What the registration left: the organisation, its status, the VAT number,
// the certificate's validity and the private key, shown only when asked for.
Pane {
    id: summary

    property ZatcaIntegrationController controller: null
    readonly property var profile: controller?.profile ?? ({})
    readonly property bool hasKey: controller?.hasPrivateKey ?? false
    readonly property bool keyShown: controller?.showPrivateKey ?? false

    padding: 16
    Material.elevation: 1
    background: Rectangle { radius: 12; color: summary.Material.dialogColor; border.color: Theme.border }

    component SummaryRow: RowLayout {
        id: row
        property string label: ""
        property string value: ""
        Layout.fillWidth: true
        spacing: 12
        Label { text: row.label; color: Theme.secondaryText; Layout.preferredWidth: 160; wrapMode: Text.Wrap }
        Label {
            objectName: row.objectName + "Value"
            Layout.fillWidth: true
            text: row.value === "" ? "-" : row.value
            font.bold: true
            wrapMode: Text.WrapAnywhere
            horizontalAlignment: Text.AlignRight
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 10

        RowLayout {
            spacing: 8
            AppIcon { name: "check_circle"; size: 22; color: "#2E7D32" }
            Label { text: qsTr("profile_summary"); font.pixelSize: 18; font.bold: true }
        }
        SummaryRow { objectName: "organizationRow"; label: qsTr("organization_name"); value: summary.profile.organizationName ?? "-" }
        SummaryRow { objectName: "statusRow"; label: qsTr("onboarding_status"); value: summary.profile.onboardingStatus ?? "-" }
        SummaryRow { objectName: "vatRow"; label: qsTr("vat_tax_number"); value: summary.profile.vatNumber ?? "-" }
        SummaryRow { objectName: "validFromRow"; label: qsTr("certificate_valid_from"); value: summary.profile.certificateValidFrom ?? "-" }
        SummaryRow { objectName: "validToRow"; label: qsTr("certificate_valid_to"); value: summary.profile.certificateValidTo ?? "-" }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Label { text: qsTr("private_key"); color: Theme.secondaryText; Layout.preferredWidth: 160 }
            Label {
                objectName: "privateKeyValue"
                Layout.fillWidth: true
                visible: !summary.keyShown || !summary.hasKey
                horizontalAlignment: Text.AlignRight
                font.family: "monospace"
                font.bold: true
                // Four asterisks whatever the key's length: the mask tells nothing.
                text: summary.hasKey ? "****" : "-"
            }
            Item { Layout.fillWidth: true; visible: summary.keyShown && summary.hasKey }
            ToolButton {
                objectName: "showKeyButton"
                visible: !summary.keyShown || !summary.hasKey
                enabled: summary.hasKey
                contentItem: AppIcon { name: "eye_off"; size: 20; color: parent.enabled ? Theme.text : Theme.hint }
                onClicked: summary.controller?.toggleShowPrivateKey()
            }
            ToolButton {
                objectName: "copyKeyButton"
                visible: !summary.keyShown || !summary.hasKey
                enabled: summary.hasKey
                contentItem: AppIcon { name: "copy"; size: 20; color: parent.enabled ? Theme.text : Theme.hint }
                onClicked: summary.controller?.copyPrivateKeyToClipboard()
            }
        }
        TextEdit {
            objectName: "privateKeyText"
            visible: summary.keyShown && summary.hasKey
            Layout.fillWidth: true
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.WrapAnywhere
            font.family: "monospace"
            color: Theme.text
            text: summary.controller?.shownPrivateKey ?? ""
        }
        RowLayout {
            visible: summary.keyShown && summary.hasKey
            Layout.alignment: Qt.AlignRight
            ToolButton {
                objectName: "hideKeyButton"
                contentItem: AppIcon { name: "eye"; size: 20; color: Theme.text }
                onClicked: summary.controller?.toggleShowPrivateKey()
            }
            ToolButton {
                objectName: "copyShownKeyButton"
                contentItem: AppIcon { name: "copy"; size: 20; color: Theme.text }
                onClicked: summary.controller?.copyPrivateKeyToClipboard()
            }
        }
    }
}
