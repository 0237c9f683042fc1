import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// The store's e-invoicing page: its details as the backend holds them, the
// way to the registration form and, once registered, the profile it left.
Page {
    id: page

    required property ZatcaIntegrationController controller
    readonly property bool loading: controller?.isStoreLoading ?? false
    readonly property bool loaded: controller?.isStoreLoaded ?? false
    readonly property bool onboarded: controller?.isOnboarded ?? false

    function detail(value) { return page.loaded ? (value ?? "") : "" }

    background: Rectangle { color: Theme.screenBackground }
    header: CentredTitleBar { title: qsTr("zatca_integration") }

    ColumnLayout {
        objectName: "storeShimmer"
        visible: page.loading
        anchors.fill: parent
        anchors.margins: 16
        spacing: 4
        ShimmerCard { Layout.alignment: Qt.AlignHCenter; boxWidth: 96; boxHeight: 96 }
        ShimmerCard { Layout.alignment: Qt.AlignHCenter; boxWidth: 160; boxHeight: 20 }
        Repeater {
            model: 4
            ShimmerCard { Layout.fillWidth: true; boxHeight: 64 }
        }
        Item { Layout.fillHeight: true }
    }

    Flickable {
        objectName: "integrationContent"
        visible: !page.loading
        anchors.fill: parent
        contentHeight: column.implicitHeight + 32
        clip: true
        ScrollIndicator.vertical: ScrollIndicator {}

        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: Math.min(parent.width - 32, 720)
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 12

            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                width: 104
                height: 104
                radius: 52
                color: "#FFFFFF"
                border.color: "#FFFFFF"
                border.width: 4
                Rectangle {
                    anchors.fill: parent
                    anchors.margins: 4
                    radius: width / 2
                    color: Theme.surface
                    clip: true
                    AppIcon {
                        anchors.centerIn: parent
                        visible: (page.controller?.storeLogoUrl ?? "") === "" || logo.status === Image.Error
                        name: "store"
                        size: 44
                        color: Theme.primary
                    }
                    ShownSizeImage {
                        id: logo
                        anchors.fill: parent
                        address: page.controller?.storeLogoUrl ?? ""
                        fillMode: Image.PreserveAspectCrop
                        cache: true
                        visible: status === Image.Ready
                    }
                }
            }
            Label {
                objectName: "storeName"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.pixelSize: 20
                font.bold: true
                text: {
                    const name = page.loaded ? (page.controller?.storeName ?? "") : qsTr("business_name")
                    return name === "" ? qsTr("store") : name
                }
            }

            ZatcaDetailCard {
                objectName: "contactCard"
                icon: "phone"
                label: qsTr("contact_number")
                value: page.detail(page.controller?.storePhone)
            }
            ZatcaDetailCard {
                objectName: "emailCard"
                icon: "mail"
                label: qsTr("email_address")
                value: page.detail(page.controller?.storeEmail)
            }
            ZatcaDetailCard {
                objectName: "taxCard"
                icon: "percent"
                label: qsTr("vat_tax_number")
                value: page.detail(page.controller?.storeTaxNumber)
            }
            ZatcaDetailCard {
                objectName: "addressCard"
                icon: "store"
                label: qsTr("business_address")
                value: page.detail(page.controller?.storeAddress)
                iconOnTop: true
            }

            Button {
                objectName: "onboardingButton"
                visible: !page.onboarded
                Layout.fillWidth: true
                Layout.topMargin: 8
                highlighted: true
                text: qsTr("continue_to_zatca_onboarding")
                onClicked: page.controller?.openOnboarding()
            }

            ZatcaProfileSummary {
                objectName: "profileSummary"
                visible: page.onboarded
                Layout.fillWidth: true
                controller: page.controller
            }
        }
    }
}
