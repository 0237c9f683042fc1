import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// A picker sheet over rows {"id", "label"} with a search field; choosing a row
// closes it and hands the row on.
Drawer {
    id: sheet

    property var items: []
    property string hint: qsTr("search_dot")
    signal chosen(var item)

    edge: Qt.BottomEdge
    width: parent ? parent.width : 0
    height: parent ? parent.height * 0.6 : 0
    modal: true
    background: Rectangle {
        color: sheet.Material.dialogColor
        radius: 16
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 16; color: parent.color }
    }
    onOpened: search.text = ""

    readonly property var matches: {
        const needle = search.text.toLowerCase()
        return sheet.items.filter(row => row.label.toLowerCase().indexOf(needle) >= 0)
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 8
        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            width: 40; height: 4; radius: 2
            color: sheet.Material.hintTextColor
        }
        RowLayout {
            Layout.fillWidth: true
            AppIcon { name: "search"; size: 20; color: sheet.Material.hintTextColor }
            TextField {
                id: search
                objectName: "sheetSearch"
                Layout.fillWidth: true
                placeholderText: sheet.hint
            }
            ToolButton {
                visible: search.text.length > 0
                contentItem: AppIcon { name: "close"; size: 18; color: sheet.Material.foreground }
                onClicked: search.text = ""
            }
        }
        ListView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: sheet.matches
            delegate: ItemDelegate {
                required property var modelData
                width: ListView.view.width
                text: AppTranslations.controlText(modelData.label)
                onClicked: { sheet.chosen(modelData); sheet.close() }
            }
            Label {
                anchors.centerIn: parent
                visible: sheet.matches.length === 0
                text: qsTr("no_results_found")
                color: sheet.Material.hintTextColor
            }
        }
    }
}
