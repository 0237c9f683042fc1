import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// The store's profile, payout and tax details and its billing modes; editing and
// the two deletions follow the member's rights, read live: one the role does not
// allow stays on screen, greyed, with the right it needs said beside it. Leaving
// returns true so the menu reloads what may have changed.
Page {
    id: page

    required property StoresettingsController controller
    readonly property bool isLoading: controller ? controller.isLoading : false
    readonly property var card: controller ? controller.storeCard : ({})
    readonly property Session permissions: controller ? controller.session : null
    readonly property var flags: permissions !== null && permissions.flags ? permissions.flags : ({})
    readonly property bool canEdit: flags["store.settings.edit"] === true
    readonly property bool canDeleteAccount: flags["store.account.delete"] === true
    readonly property bool canDeleteTransactions: flags["store.transactions.delete"] === true
    readonly property BillingModeController modes: controller?.billingModes ?? null
    readonly property string editRefusal: Refusals.of(permissions, "store.settings.edit")


    function shown(value) { return value !== undefined && value !== null && value.length > 0 ? value : "-" }

    background: Rectangle { color: Theme.screenBackground }
    header: CentredTitleBar { title: qsTr("store_details"); popResult: true }

    component SectionTitle: Label {
        Layout.topMargin: 12
        font.pixelSize: 16
        font.weight: Font.DemiBold
        color: Theme.secondaryText
    }
    component SettingsCard: Pane {
        id: settingsCard
        Layout.fillWidth: true
        padding: 16
        Material.elevation: 1
        background: Rectangle { radius: 12; color: settingsCard.Material.dialogColor; border.color: Theme.border }
    }
    component InfoRow: RowLayout {
        id: infoRow
        property string icon: ""
        property string label: ""
        property string value: ""
        Layout.fillWidth: true
        spacing: 12
        AppIcon { name: infoRow.icon; size: 20; color: Theme.listIcon }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            Label { text: infoRow.label; font.pixelSize: 12; color: Theme.secondaryText }
            Label { Layout.fillWidth: true; text: infoRow.value; elide: Text.ElideRight }
        }
    }
    // A check box first, then its title over its subtitle. The box shows the flag
    // as the controller leaves it (it may refuse to clear the last mode).
    component ModeRow: RowLayout {
        id: modeRow
        property bool checked: false
        property string title: ""
        property string subtitle: ""
        signal requested(bool checked)
        Layout.fillWidth: true
        spacing: 4
        CheckBox {
            objectName: modeRow.objectName + "Box"
            checked: modeRow.checked
            nextCheckState: function() { return checkState }
            onClicked: modeRow.requested(!modeRow.checked)
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            Label { Layout.fillWidth: true; text: modeRow.title }
            Label { Layout.fillWidth: true; text: modeRow.subtitle; font.pixelSize: 12; color: Theme.secondaryText; wrapMode: Text.Wrap }
        }
    }
    component CardHeader: RowLayout {
        id: cardHeader
        property string icon: ""
        property string title: ""
        property bool editable: false
        signal editRequested()
        Layout.fillWidth: true
        AppIcon { name: cardHeader.icon; color: Theme.primary }
        Label { Layout.fillWidth: true; text: cardHeader.title; font.weight: Font.DemiBold }
        Button {
            objectName: "updateInfoButton"
            enabled: cardHeader.editable
            text: qsTr("update_info")
            flat: true
            onClicked: cardHeader.editRequested()
        }
    }
    component DangerButton: Button {
        id: dangerButton
        Layout.fillWidth: true
        flat: true
        Material.foreground: Theme.error
        background: Rectangle { implicitHeight: 44; radius: 8; color: "transparent"; border.color: Theme.error; opacity: dangerButton.enabled ? 1 : 0.3 }
    }

    BusyIndicator {
        objectName: "loadingIndicator"
        anchors.centerIn: parent
        running: page.isLoading
        visible: page.isLoading
    }

    Flickable {
        visible: !page.isLoading
        anchors.fill: parent
        contentHeight: column.implicitHeight + 32
        clip: true

        ColumnLayout {
            id: column
            x: Math.max(16, (parent.width - width) / 2)
            y: 16
            width: Math.min(700, page.width - 32)
            spacing: 8

            MissingRightsNote { refusals: [page.editRefusal] }
            SectionTitle { text: qsTr("store_information") }
            SettingsCard {
                ColumnLayout {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    spacing: 12
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 16
                        Rectangle {
                            width: 80
                            height: 80
                            radius: 12
                            clip: true
                            color: Qt.rgba(page.Material.primary.r, page.Material.primary.g, page.Material.primary.b, 0.12)
                            AppIcon {
                                anchors.centerIn: parent
                                visible: logo.status !== Image.Ready
                                name: "store"
                                size: 36
                                color: page.Material.primary
                            }
                            ShownSizeImage {
                                id: logo
                                objectName: "storeLogo"
                                anchors.fill: parent
                                address: page.card.logoUrl ?? ""
                                fillMode: Image.PreserveAspectCrop
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 4
                            Label {
                                objectName: "storeName"
                                Layout.fillWidth: true
                                text: page.controller && page.controller.storeName.length > 0 ? page.controller.storeName : qsTr("store_name")
                                font.pixelSize: 18
                                font.weight: Font.DemiBold
                                elide: Text.ElideRight
                            }
                            Label {
                                Layout.fillWidth: true
                                text: (page.card.address ?? "").length > 0 ? page.card.address : qsTr("store_location_placeholder")
                                color: Theme.secondaryText
                                wrapMode: Text.Wrap
                            }
                            Button {
                                objectName: "updateProfileButton"
                                enabled: page.canEdit
                                text: qsTr("update_profile")
                                flat: true
                                background: Rectangle { implicitHeight: 36; radius: 8; color: "transparent"; border.color: page.Material.primary; opacity: page.canEdit ? 1 : 0.3 }
                                Material.foreground: page.Material.primary
                                onClicked: page.controller.openEditor()
                            }
                        }
                    }
                    Rectangle { Layout.fillWidth: true; height: 1; color: Theme.border }
                    InfoRow { icon: "dialpad"; label: qsTr("contact_number"); value: page.shown(page.card.phone) }
                    InfoRow { icon: "note"; label: qsTr("email_address"); value: page.shown(page.card.email) }
                    InfoRow { icon: "globe"; label: qsTr("website"); value: page.shown(page.card.website) }
                }
            }

            SectionTitle { text: qsTr("bank_information") }
            SettingsCard {
                ColumnLayout {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    spacing: 12
                    CardHeader { icon: "card"; title: qsTr("payout_details"); editable: page.canEdit; onEditRequested: page.controller.openEditor() }
                    InfoRow { icon: "person"; label: qsTr("merchant_name"); value: page.shown(page.card.merchantName) }
                    InfoRow { icon: "money"; label: qsTr("upi_id"); value: page.shown(page.card.upiId) }
                }
            }

            SectionTitle { text: qsTr("tax_information") }
            SettingsCard {
                ColumnLayout {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    spacing: 12
                    CardHeader { icon: "percent"; title: qsTr("tax_details"); editable: page.canEdit; onEditRequested: page.controller.openEditor() }
                    InfoRow { icon: "receipt"; label: qsTr("tax_id"); value: page.shown(page.card.taxId) }
                }
            }

            SectionTitle { text: qsTr("billing_mode") }
            SettingsCard {
                ColumnLayout {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    spacing: 0
                    Label { text: qsTr("billing_mode"); font.weight: Font.DemiBold }
                    ModeRow {
                        objectName: "standardMode"
                        checked: page.modes ? page.modes.standardBillingEnabled : true
                        title: qsTr("standard_mode")
                        subtitle: qsTr("default_billing_mode")
                        onRequested: (checked) => page.controller.setStandardMode(checked)
                    }
                    ModeRow {
                        objectName: "restaurantMode"
                        checked: page.modes ? page.modes.extraRestaurantBillingEnabled : false
                        title: qsTr("restaurant_mode")
                        subtitle: qsTr("enable_restaurant_billing")
                        onRequested: (checked) => page.controller.setRestaurantMode(checked)
                    }
                }
            }

            Label {
                objectName: "deleteWarning"
                visible: page.canDeleteAccount && page.canDeleteTransactions
                Layout.fillWidth: true
                Layout.topMargin: 16
                text: qsTr("delete_warning_text")
                color: Theme.error
                wrapMode: Text.Wrap
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 8
                spacing: 12
                DangerButton {
                    objectName: "deleteTransactionsButton"
                    enabled: page.canDeleteTransactions
                    text: qsTr("delete_transactions")
                    onClicked: Router.push("/delete-transactions")
                }
                DangerButton {
                    objectName: "deleteAccountButton"
                    enabled: page.canDeleteAccount
                    text: qsTr("delete_account")
                    onClicked: Router.push("/delete-account")
                }
            }
            MissingRightsNote {
                refusals: [Refusals.of(page.permissions, "store.transactions.delete"), Refusals.of(page.permissions, "store.account.delete")]
            }
        }
    }
}
