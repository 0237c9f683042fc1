import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// The block catalogue by category; a tap inserts the block and closes the sheet.
DraggableSheet {
    id: sheet
    objectName: "insertSheet"
    property CreatePrintTemplateController controller: null
    readonly property CatalogRowsModel catalog: controller ? controller.blockCatalog : null
    readonly property bool loading: controller ? controller.isLoadingBlockCatalog : false
    readonly property int rowCount: catalog ? catalog.count : 0
    readonly property var groups: rowCount >= 0 ? TemplateWidgets.catalogGroups(catalog) : []

    startShare: 0.7
    minimumShare: 0.4
    maximumShare: 0.95

    BusyIndicator {
        anchors.centerIn: parent
        running: sheet.loading
        visible: running
    }
    Label {
        objectName: "noCatalog"
        anchors.centerIn: parent
        visible: !sheet.loading && sheet.rowCount === 0
        text: qsTr("template_no_catalog_items")
        color: Theme.hint
    }
    ListView {
        objectName: "catalogGroups"
        anchors.fill: parent
        anchors.margins: 8
        visible: !sheet.loading && sheet.rowCount > 0
        clip: true
        model: sheet.groups
        delegate: ColumnLayout {
            id: group
            required property var modelData
            width: ListView.view.width
            spacing: 0
            Label {
                objectName: "catalogGroupName"
                Layout.leftMargin: 8
                Layout.topMargin: 8
                text: group.modelData.name
                font.bold: true
                font.pixelSize: 16
            }
            Repeater {
                model: group.modelData.entries
                delegate: ItemDelegate {
                    required property var modelData
                    objectName: "catalogEntry"
                    Layout.fillWidth: true
                    leftPadding: 48
                    contentItem: ColumnLayout {
                        spacing: 0
                        Label { text: modelData.title; elide: Text.ElideRight; Layout.fillWidth: true }
                        Label {
                            visible: modelData.subtitle !== ""
                            text: modelData.subtitle
                            color: Theme.secondaryText
                            font.pixelSize: 12
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            Layout.fillWidth: true
                        }
                    }
                    AppIcon {
                        anchors.left: parent.left
                        anchors.leftMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        name: "add"
                        size: 20
                        color: Theme.primary
                    }
                    onClicked: {
                        if (sheet.controller)
                            sheet.controller.addCatalogBlockAt(modelData.row)
                        sheet.close()
                    }
                }
            }
            Rectangle { Layout.fillWidth: true; Layout.topMargin: 4; height: 1; color: Theme.border }
        }
    }
}
