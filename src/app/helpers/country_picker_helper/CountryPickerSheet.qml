import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// The searchable country list; closes (signal done) with the tapped country.
ColumnLayout {
    id: sheet

    signal done(var result)

    property QtObject controller: null

    implicitWidth: 480
    implicitHeight: Math.max(360, (parent ? parent.height : 600) * 0.7)
    spacing: 8

    Rectangle {
        Layout.alignment: Qt.AlignHCenter
        implicitWidth: 40
        implicitHeight: 4
        radius: 2
        color: Material.hintTextColor
    }
    TextField {
        id: search
        Layout.fillWidth: true
        placeholderText: "Search country"
        leftPadding: 36
        rightPadding: 36
        onTextChanged: if (sheet.controller) sheet.controller.search(text)
        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            x: 8
            size: 20
            name: "search"
            color: sheet.Material.hintTextColor
        }
        ToolButton {
            anchors.verticalCenter: parent.verticalCenter
            anchors.right: parent.right
            visible: sheet.controller && sheet.controller.query !== ""
            contentItem: AppIcon { name: "close"; size: 18; color: sheet.Material.hintTextColor }
            onClicked: {
                search.text = ""
                sheet.controller.clearSearch()
            }
        }
    }
    ColumnLayout {
        Layout.fillWidth: true
        visible: sheet.controller && sheet.controller.isLoading
        Repeater {
            model: 5
            ShimmerCard { Layout.fillWidth: true; boxHeight: 48 }
        }
    }
    ListView {
        Layout.fillWidth: true
        Layout.fillHeight: true
        visible: !sheet.controller || !sheet.controller.isLoading
        clip: true
        model: sheet.controller ? sheet.controller.filteredCountries : []
        delegate: ItemDelegate {
            id: row
            required property var modelData
            width: ListView.view.width
            contentItem: RowLayout {
                spacing: 12
                FlagImage { url: row.modelData.flag_url || "" }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    Label { text: row.modelData.name || ""; elide: Text.ElideRight; Layout.fillWidth: true }
                    Label { text: row.modelData.phone_prefix || ""; color: sheet.Material.hintTextColor }
                }
            }
            onClicked: sheet.done(modelData)
        }
    }
}
