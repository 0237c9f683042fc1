import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// The registration form the backend describes: its inputs in order, checked
// when Submit is pressed, confirmed in a dialog, then sent. The values live in
// the controller, so the form shows them again when it is reopened.
Page {
    id: page

    required property ZatcaIntegrationController controller
    readonly property bool loading: controller?.isCsrFieldsLoading ?? false
    readonly property bool submitting: controller?.isSubmitting ?? false
    readonly property int fieldCount: controller?.csrFieldCount ?? 0
    property var inputs: []

    function register(input) { inputs.push(input) }
    function unregister(input) {
        const at = inputs.indexOf(input)
        if (at >= 0)
            inputs.splice(at, 1)
    }
    // Every input shows its own messages; true when none has one.
    function checkAll() {
        let passed = true
        for (const input of inputs) {
            if (!input.validate())
                passed = false
        }
        return passed
    }
    function pressSubmit() {
        if (page.submitting || !page.controller)
            return
        if (page.checkAll())
            confirmDialog.open()
    }

    background: Rectangle { color: Theme.screenBackground }
    header: CentredTitleBar { title: "ZATCA Onboarding" }

    BusyIndicator {
        objectName: "fieldsLoading"
        anchors.centerIn: parent
        visible: page.loading
        running: visible
    }
    Label {
        objectName: "noFields"
        anchors.centerIn: parent
        visible: !page.loading && page.fieldCount === 0
        text: "No CSR fields available"
        color: Theme.secondaryText
    }

    ColumnLayout {
        visible: !page.loading && page.fieldCount > 0
        anchors.fill: parent
        spacing: 0

        Flickable {
            objectName: "formFlick"
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: form.implicitHeight + 32
            clip: true
            ScrollIndicator.vertical: ScrollIndicator {}

            ColumnLayout {
                id: form
                x: 16
                y: 16
                width: Math.min(parent.width - 32, 720)
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 8

                Repeater {
                    model: page.controller?.formSections ?? []
                    delegate: ColumnLayout {
                        id: section
                        required property var modelData
                        Layout.fillWidth: true
                        spacing: 10
                        Label {
                            visible: section.modelData.heading !== ""
                            text: section.modelData.heading
                            font.pixelSize: 17
                            font.bold: true
                        }
                        Repeater {
                            model: section.modelData.items
                            delegate: CsrInput {
                                required property int modelData
                                Layout.fillWidth: true
                                controller: page.controller
                                inputIndex: modelData
                                form: page
                                onChoiceRequested: (input) => choiceSheet.openFor(input)
                                onInfoRequested: (text) => { infoDialog.text = text; infoDialog.open() }
                            }
                        }
                        Item { implicitHeight: 8 }
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 12
            Button {
                objectName: "cancelButton"
                Layout.fillWidth: true
                text: "Cancel"
                flat: true
                enabled: !page.submitting
                onClicked: page.controller?.cancelOnboarding()
            }
            Button {
                objectName: "submitButton"
                Layout.fillWidth: true
                highlighted: true
                enabled: !page.submitting
                text: page.submitting ? "" : "Submit"
                onClicked: page.pressSubmit()
                BusyIndicator {
                    anchors.centerIn: parent
                    width: 24
                    height: 24
                    visible: page.submitting
                    running: visible
                }
            }
        }
    }

    CsrChoiceSheet {
        id: choiceSheet
        controller: page.controller
    }

    Dialog {
        id: infoDialog
        objectName: "infoDialog"
        property string text: ""
        anchors.centerIn: Overlay.overlay
        width: Math.min(page.width - 48, 420)
        modal: true
        title: "Information"
        Label { width: parent.width; text: infoDialog.text; wrapMode: Text.Wrap }
        footer: DialogButtonBox {
            Button { text: "OK"; flat: true; DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole }
        }
    }

    Dialog {
        id: confirmDialog
        objectName: "confirmDialog"
        anchors.centerIn: Overlay.overlay
        width: Math.min(page.width - 48, 480)
        height: Math.min(page.height - 48, implicitHeight)
        modal: true
        title: "Confirm Submission"
        onAboutToShow: entries.model = page.controller ? page.controller.confirmationEntries() : []

        ListView {
            id: entries
            objectName: "confirmEntries"
            anchors.fill: parent
            implicitHeight: contentHeight
            clip: true
            spacing: 10
            delegate: ColumnLayout {
                required property var modelData
                width: ListView.view.width
                spacing: 2
                Label { text: modelData.label + ": "; font.bold: true; Layout.fillWidth: true; wrapMode: Text.Wrap }
                Label { text: modelData.value; Layout.fillWidth: true; wrapMode: Text.WrapAnywhere; color: Theme.secondaryText }
            }
        }
        footer: DialogButtonBox {
            Button {
                objectName: "confirmCancel"
                text: "Cancel"
                flat: true
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
            Button {
                objectName: "confirmButton"
                text: "Confirm"
                flat: true
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            }
        }
        onAccepted: page.controller?.submit()
    }
}
