import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// The variables of the field catalogue as chips, with a search; a chosen chip
// closes the dialog with its label.
Dialog {
    id: dialog
    objectName: "variableDialog"
    property CatalogRowsModel catalog: null
    property string query: ""
    signal variableChosen(string variable)

    function ask() {
        query = ""
        search.text = ""
        open()
    }

    modal: true
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 32 : 420, 480)
    padding: 16
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    // Drawn plainly: the elevated default vanishes where shader effects are not available.
    background: Rectangle { color: dialog.Material.dialogColor; radius: 8 }

    // The chips follow the catalogue: rows that arrive while the dialog is open show at once.
    readonly property int catalogCount: catalog ? catalog.count : 0
    readonly property var chips: catalogCount >= 0 ? TemplateWidgets.variableChips(catalog, query) : []

    header: RowLayout {
        Label {
            Layout.leftMargin: 16
            Layout.topMargin: 8
            Layout.fillWidth: true
            text: qsTr("template_add_variable")
            font.pixelSize: 18
            font.weight: Font.DemiBold
        }
        Button {
            objectName: "variableDialogClose"
            Layout.rightMargin: 8
            Layout.topMargin: 8
            flat: true
            text: qsTr("close")
            onClicked: dialog.close()
        }
    }

    contentItem: ColumnLayout {
        spacing: 8
        implicitHeight: Math.min(480, search.implicitHeight + 8 + chipArea.implicitHeight)
        TextField {
            id: search
            objectName: "variableSearch"
            Layout.fillWidth: true
            placeholderText: qsTr("search_dot")
            // The icons mirror in Arabic: the text keeps clear of them on either side.
            leftPadding: LayoutMirroring.enabled ? undefined : 36
            rightPadding: LayoutMirroring.enabled ? 36 : undefined
            onTextChanged: dialog.query = text
            AppIcon {
                anchors.left: parent.left
                anchors.leftMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                name: "search"
                size: 18
                color: Theme.hint
            }
        }
        Label {
            objectName: "noVariables"
            visible: dialog.catalogCount === 0
            text: qsTr("template_no_variables")
            color: Theme.hint
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }
        Flickable {
            id: chipArea
            visible: dialog.catalogCount > 0
            Layout.fillWidth: true
            implicitHeight: Math.min(360, flow.implicitHeight)
            Layout.preferredHeight: implicitHeight
            contentHeight: flow.implicitHeight
            clip: true
            Flow {
                id: flow
                width: chipArea.width
                spacing: 8
                Repeater {
                    model: dialog.chips
                    delegate: Button {
                        required property var modelData
                        objectName: "variableChip"
                        text: modelData.label
                        enabled: modelData.choosable
                        flat: false
                        font.capitalization: Font.MixedCase
                        onClicked: {
                            dialog.close()
                            dialog.variableChosen(modelData.label)
                        }
                    }
                }
            }
        }
    }
}
