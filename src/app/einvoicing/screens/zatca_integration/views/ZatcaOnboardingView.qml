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
    // The checks run over every input, shown or not; the messages appear under them.
    function pressSubmit() {
        if (page.submitting || !page.controller)
            return
        if (page.controller.checkAll())
            confirmDialog.open()
        else if (page.controller.firstFailingRow >= 0)
            formList.positionViewAtIndex(page.controller.firstFailingRow, ListView.Contain)
    }

    background: Rectangle { color: Theme.screenBackground }
    header: CentredTitleBar { title: qsTr("zatca_onboarding") }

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
        text: qsTr("no_csr_fields")
        color: Theme.secondaryText
    }

    ColumnLayout {
        visible: !page.loading && page.fieldCount > 0
        anchors.fill: parent
        spacing: 0

        ListView {
            id: formList
            objectName: "formFlick"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            // Rows are made as they come into view (a schema may hold hundreds of inputs).
            cacheBuffer: 1600
            topMargin: 16
            bottomMargin: 16
            spacing: 10
            model: page.controller?.formRows ?? []
            ScrollIndicator.vertical: ScrollIndicator {}
            delegate: Item {
                id: row
                required property var modelData
                readonly property bool isInput: row.modelData.input !== undefined
                width: ListView.view.width
                implicitHeight: rowContent.implicitHeight
                height: implicitHeight
                Loader {
                    id: rowContent
                    width: Math.min(row.width - 32, 720)
                    x: (row.width - width) / 2
                    sourceComponent: row.isInput ? inputRow : (row.modelData.heading !== undefined ? headingRow : gapRow)
                }
                Component {
                    id: headingRow
                    Label { text: row.modelData.heading; font.pixelSize: 17; font.bold: true }
                }
                Component {
                    id: gapRow
                    Item { implicitHeight: 4 }
                }
                Component {
                    id: inputRow
                    CsrInput {
                        controller: page.controller
                        inputIndex: row.modelData.input
                        onChoiceRequested: (input) => choiceSheet.openFor(input)
                        onInfoRequested: (text) => { infoDialog.text = text; infoDialog.open() }
                    }
                }
            }
        }

        // Beside Submit, what stops it: the messages themselves stand under their inputs.
        Label {
            objectName: "failingSummary"
            readonly property var labels: page.controller?.failingLabels ?? []
            visible: labels.length > 0
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 8
            text: AppTranslations.fillParams(qsTr("please_check_fields"), {fields: labels.join(qsTr("list_separator"))})
            color: Theme.error
            wrapMode: Text.Wrap
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 12
            Button {
                objectName: "cancelButton"
                Layout.fillWidth: true
                text: qsTr("cancel")
                flat: true
                enabled: !page.submitting
                onClicked: page.controller?.cancelOnboarding()
            }
            Button {
                objectName: "submitButton"
                Layout.fillWidth: true
                highlighted: true
                enabled: !page.submitting
                text: page.submitting ? "" : qsTr("submit")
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
        title: qsTr("information")
        background: Rectangle { color: infoDialog.Material.dialogColor; radius: 8 }
        Label { width: parent.width; text: infoDialog.text; wrapMode: Text.Wrap }
        footer: DialogButtonBox {
            Button { text: qsTr("ok"); flat: true; DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole }
        }
    }

    Dialog {
        id: confirmDialog
        objectName: "confirmDialog"
        anchors.centerIn: Overlay.overlay
        width: Math.min(page.width - 48, 480)
        // Title and buttons around a list that scrolls when it is longer than the screen.
        height: Math.min(page.height - 48, entries.contentHeight + 180)
        modal: true
        title: qsTr("confirm_submission")
        // Drawn plainly: the elevated default vanishes where shader effects are not available.
        background: Rectangle { color: confirmDialog.Material.dialogColor; radius: 8 }
        onAboutToShow: entries.model = page.controller ? page.controller.confirmationEntries() : []

        ListView {
            id: entries
            objectName: "confirmEntries"
            anchors.fill: parent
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
                text: qsTr("cancel")
                flat: true
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
            Button {
                objectName: "confirmButton"
                text: qsTr("confirm")
                flat: true
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            }
        }
        onAccepted: page.controller?.submit()
    }
}
