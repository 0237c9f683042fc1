import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Window
import Orvek

// A searchable list of options; closes (signal done) with the tapped option.
Item {
    id: sheet

    signal done(var result)

    property LocalisationController controller: null
    property string title: ""
    property var options: []
    property string current: ""
    property bool countryOptions: false
    readonly property var shown: controller && controller.searchQuery !== "" ? controller.filteredOptions : options

    // 60 % of the window, whatever the sheet's host has laid out so far. Set on a
    // plain item: a layout replaces its own implicit height with its content's, and the
    // sheet shrank to the search field over an empty list.
    implicitWidth: 480
    implicitHeight: Math.max(240, (Window.height > 0 ? Window.height : 800) * 0.6)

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
        RowLayout {
            Layout.fillWidth: true
            Label {
                Layout.fillWidth: true
                text: sheet.title
                font.weight: Font.DemiBold
                font.pixelSize: 18
            }
            ToolButton {
                contentItem: AppIcon { name: "close"; color: sheet.Material.foreground }
                onClicked: sheet.done(undefined)
            }
        }
        TextField {
            id: search
            objectName: "selectorSearchField"
            Layout.fillWidth: true
            placeholderText: qsTr("search_dot")
            // The icons mirror in Arabic: the text keeps clear of them on either side.
            leftPadding: LayoutMirroring.enabled ? undefined : 36
            rightPadding: LayoutMirroring.enabled ? 36 : undefined
            onTextChanged: if (sheet.controller) sheet.controller.filterOptions(sheet.options, text)
            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                anchors.left: parent.left
                anchors.leftMargin: 8
                size: 20
                name: "search"
                color: sheet.Material.hintTextColor
            }
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ColumnLayout {
                anchors.centerIn: parent
                visible: sheet.shown.length === 0
                AppIcon { Layout.alignment: Qt.AlignHCenter; name: "search"; size: 56; color: sheet.Material.hintTextColor }
                Label { Layout.alignment: Qt.AlignHCenter; text: qsTr("no_results_found"); color: sheet.Material.hintTextColor }
            }
            ListView {
                id: optionList
                objectName: "selectorList"
                anchors.fill: parent
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                model: sheet.shown
                // The current option in sight when the sheet opens.
                onCountChanged: {
                    const at = sheet.shown.indexOf(sheet.current)
                    if (at >= 0)
                        Qt.callLater(() => optionList.positionViewAtIndex(at, ListView.Center))
                }
                delegate: ItemDelegate {
                    id: row
                    required property string modelData
                    readonly property bool isCurrent: modelData === sheet.current
                    readonly property string flagUrl: sheet.countryOptions && sheet.controller
                                                      ? sheet.controller.optionFlagUrl(modelData) : ""
                    width: ListView.view.width
                    background: Rectangle {
                        color: row.isCurrent ? Qt.rgba(sheet.Material.primary.r, sheet.Material.primary.g,
                                                       sheet.Material.primary.b, 0.1) : "transparent"
                    }
                    contentItem: RowLayout {
                        spacing: 8
                        FlagImage {
                            id: rowFlag
                            url: row.flagUrl
                            isoCode: sheet.countryOptions ? row.modelData.split("|")[0] : ""
                            visible: row.flagUrl !== "" || glyph !== ""
                        }
                        Label {
                            Layout.fillWidth: true
                            text: sheet.countryOptions && sheet.controller ? sheet.controller.optionLabel(row.modelData)
                                                                           : row.modelData
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font.weight: row.isCurrent ? Font.DemiBold : Font.Normal
                        }
                        AppIcon { visible: row.isCurrent; name: "check"; size: 20; color: sheet.Material.primary }
                    }
                    onClicked: sheet.done(modelData)
                }
            }
        }
    }
}
