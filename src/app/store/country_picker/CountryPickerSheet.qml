import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Window
import Orvek

// The searchable country list; closes (signal done) with the tapped country.
Item {
    id: sheet

    signal done(var result)

    property CountryPickerController controller: null

    // 70 % of the window, whatever the sheet's host has laid out so far. Set on a
    // plain item: a layout replaces its own implicit height with its content's, and the
    // sheet shrank to the search field over an empty list.
    implicitWidth: 480
    implicitHeight: Math.max(240, (Window.height > 0 ? Window.height : 800) * 0.7)

    ColumnLayout {
        anchors.fill: parent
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
            objectName: "countrySearchField"
            Layout.fillWidth: true
            placeholderText: qsTr("search_country")
            leftPadding: 36
            rightPadding: 36
            onTextChanged: if (sheet.controller) sheet.controller.search(text)
            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                anchors.left: parent.left
                anchors.leftMargin: 8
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
            id: list
            objectName: "countryList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 120
            visible: !sheet.controller || !sheet.controller.isLoading
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            model: sheet.controller ? sheet.controller.filteredCountries : []
            currentIndex: sheet.controller ? sheet.controller.selectedRow : -1
            // The field's country in sight when the list fills or the search changes.
            onCountChanged: if (currentIndex >= 0) Qt.callLater(() => list.positionViewAtIndex(list.currentIndex, ListView.Center))
            delegate: ItemDelegate {
                id: row
                required property var modelData
                required property int index
                readonly property bool chosen: index === list.currentIndex
                objectName: "countryRow_" + (modelData.iso_code || "")
                width: ListView.view.width
                highlighted: chosen
                contentItem: RowLayout {
                    spacing: 12
                    FlagImage { url: row.modelData.flag_url || ""; isoCode: row.modelData.iso_code || "" }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0
                        Label {
                            text: row.modelData.shown_name || ""
                            elide: Text.ElideRight
                            Layout.fillWidth: true
                            font.weight: row.chosen ? Font.DemiBold : Font.Normal
                        }
                        Label { text: StoreFormat.phone(row.modelData.phone_prefix || ""); color: sheet.Material.hintTextColor }
                    }
                    AppIcon { visible: row.chosen; name: "check"; size: 20; color: sheet.Material.accent }
                }
                onClicked: sheet.done(modelData)
            }
        }
    }
}
