import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// A sheet from the bottom with a search field over a list of entries; each opening
// starts with an empty search. `entries` holds texts or {name, search_name, flag_url} objects.
Drawer {
    id: sheet
    property string title: ""
    property var entries: []
    property bool showFlags: false
    signal chosen(var entry)

    edge: Qt.BottomEdge
    width: parent ? parent.width : 0
    height: parent ? parent.height * 0.6 : 0
    onAboutToShow: search.text = ""

    function label(entry) {
        return typeof entry === "string" ? entry : (entry.name ?? "")
    }
    readonly property var filtered: {
        const query = search.text.toLowerCase()
        // An entry shown in another language is found by its English name too.
        return sheet.entries.filter(e => sheet.label(e).toLowerCase().includes(query)
                                        || (typeof e !== "string" && (e.search_name ?? "").toLowerCase().includes(query)))
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 8
        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            width: 40; height: 4; radius: 2
            color: "#80808080"
        }
        Label {
            text: sheet.title
            visible: sheet.title !== ""
            font.bold: true
            font.pixelSize: 18
        }
        TextField {
            id: search
            objectName: "sheetSearch"
            Layout.fillWidth: true
            placeholderText: qsTr("search_dot")
            rightPadding: clear.visible ? clear.width + 8 : padding
            ToolButton {
                id: clear
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: search.text !== ""
                contentItem: AppIcon { name: "close"; size: 16 }
                onClicked: search.text = ""
            }
        }
        ListView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: sheet.filtered
            delegate: ItemDelegate {
                required property var modelData
                // Named by what it stands for, in English, whatever the language shown.
                objectName: "sheetEntry:" + (typeof modelData === "string" ? modelData : (modelData.search_name ?? modelData.name ?? ""))
                width: ListView.view.width
                contentItem: RowLayout {
                    spacing: 12
                    FlagImage {
                        visible: sheet.showFlags
                        implicitWidth: 32
                        implicitHeight: 24
                        url: typeof modelData === "string" ? "" : (modelData.flag_url ?? "")
                    }
                    Label {
                        Layout.fillWidth: true
                        text: sheet.label(modelData) === "" && sheet.showFlags ? qsTr("unknown") : sheet.label(modelData)
                    }
                }
                onClicked: {
                    sheet.chosen(modelData)
                    sheet.close()
                }
            }
        }
    }
}
