import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// The store's regional settings. Members allowed "localisation.edit" choose the
// country and the date and time patterns and save them; for the others the save
// stays, greyed, over a note that says which right it needs.
Page {
    id: page

    property LocalisationController controller: null
    readonly property Session permissions: controller ? controller.session : null
    property bool canEdit: permissions !== null && permissions.flags !== undefined && permissions.flags !== null
                           && permissions.flags["localisation.edit"] === true
    readonly property string saveRefusal: Refusals.of(permissions, "localisation.edit")
    readonly property string notSelected: qsTr("not_selected")

    function valueOr(text) { return text && text.length > 0 ? text : notSelected }

    component SectionCard: Pane {
        id: card
        property string icon: ""
        property string title: ""
        default property alias rows: rowColumn.data
        Layout.fillWidth: true
        padding: 16
        Material.elevation: 1
        background: Rectangle { radius: 16; color: card.Material.dialogColor; border.color: Qt.rgba(0, 0, 0, 0.06) }
        ColumnLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: 4
            RowLayout {
                spacing: 10
                Layout.bottomMargin: 6
                AppIcon { name: card.icon; color: card.Material.primary }
                Label { text: card.title; font.pixelSize: 17; font.weight: Font.DemiBold }
            }
            ColumnLayout { id: rowColumn; Layout.fillWidth: true; spacing: 2 }
        }
    }

    component ModernTile: ItemDelegate {
        id: tile
        property string glyph: ""
        property string title: ""
        property string value: ""
        property bool editable: false
        property string flagUrl: ""
        property string isoCode: ""
        property bool showFlag: false
        Layout.fillWidth: true
        hoverEnabled: editable
        onClicked: if (editable) chosen()
        signal chosen()
        contentItem: RowLayout {
            spacing: 12
            AppIcon { name: tile.glyph; size: 20; color: tile.Material.hintTextColor }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                Label { text: tile.title; font.weight: Font.Medium }
                Label { Layout.fillWidth: true; text: tile.value; color: tile.Material.hintTextColor; elide: Text.ElideRight }
            }
            FlagImage { visible: tile.showFlag && (tile.flagUrl !== "" || glyph !== ""); url: tile.flagUrl; isoCode: tile.isoCode }
            AppIcon { visible: tile.editable; name: tile.showFlag ? "dropdown" : "chevron"; size: 18; color: tile.Material.hintTextColor }
        }
    }

    component ReadOnlyTile: ModernTile { editable: false; down: false }

    header: ToolBar {
        Material.background: page.Material.background
        Material.foreground: page.Material.foreground
        RowLayout {
            anchors.fill: parent
            ToolButton {
                objectName: "backButton"
                contentItem: AppIcon { name: "back"; color: page.Material.foreground }
                onClicked: Router.pop()
            }
            Label {
                Layout.fillWidth: true
                text: qsTr("Localisation")
                font.pixelSize: 20
                font.weight: Font.DemiBold
                horizontalAlignment: Text.AlignHCenter
            }
            Item { implicitWidth: 48 }
        }
    }

    ScreenLayout {
        anchors.fill: parent

        Flickable {
            id: scroller
            anchors.fill: parent
            anchors.bottomMargin: saveBar.visible ? saveBar.height : 0
            contentHeight: body.implicitHeight + 32
            clip: true
            ScrollBar.vertical: ScrollBar {}

            ColumnLayout {
                id: body
                x: 16
                y: 16
                width: scroller.width - 32
                spacing: 16

                ColumnLayout {
                    visible: page.controller && page.controller.isLoading
                    Layout.fillWidth: true
                    spacing: 10
                    Repeater {
                        model: [160, 220, 220]
                        ShimmerCard { required property int modelData; Layout.fillWidth: true; boxHeight: modelData }
                    }
                }

                SectionCard {
                    visible: !page.controller || !page.controller.isLoading
                    icon: "globe"
                    title: qsTr("regional_settings")
                    ModernTile {
                        glyph: "flag"
                        title: qsTr("country")
                        value: page.controller && page.controller.selectedCountryName ? page.controller.selectedCountryName : qsTr("select_a_country")
                        editable: page.canEdit
                        showFlag: true
                        flagUrl: page.controller ? (page.controller.countryByIso(page.controller.selectedCountryIso).flag_url || "") : ""
                        isoCode: page.controller?.selectedCountryIso ?? ""
                        onChosen: page.controller.openSelector("country")
                    }
                    ReadOnlyTile {
                        glyph: "info"
                        title: qsTr("locale")
                        value: page.controller ? page.controller.getLocaleDisplayName(page.controller.locale) : page.notSelected
                    }
                    ReadOnlyTile {
                        glyph: "clock"
                        title: qsTr("time_zone")
                        value: page.valueOr(page.controller ? page.controller.timeZone : "")
                    }
                }

                SectionCard {
                    visible: !page.controller || !page.controller.isLoading
                    icon: "money"
                    title: qsTr("currency_and_numbers")
                    ReadOnlyTile { glyph: "money"; title: qsTr("currency"); value: page.valueOr(page.controller ? page.controller.currencyCode : "") }
                    ReadOnlyTile { glyph: "info"; title: qsTr("currency_format"); value: page.valueOr(page.controller ? page.controller.currencyFormat : "") }
                    ReadOnlyTile { glyph: "info"; title: qsTr("integer_format"); value: page.valueOr(page.controller ? page.controller.integerFormat : "") }
                    ReadOnlyTile { glyph: "info"; title: qsTr("decimal_format"); value: page.valueOr(page.controller ? page.controller.decimalFormat : "") }
                    ReadOnlyTile { glyph: "info"; title: qsTr("percent_format"); value: page.valueOr(page.controller ? page.controller.percentFormat : "") }
                }

                SectionCard {
                    visible: !page.controller || !page.controller.isLoading
                    icon: "calendar"
                    title: qsTr("date_time_formats")
                    ModernTile {
                        glyph: "calendar"; title: qsTr("date_format"); editable: page.canEdit
                        value: page.valueOr(page.controller ? page.controller.dateFormat : "")
                        onChosen: page.controller.openSelector("date")
                    }
                    ModernTile {
                        glyph: "clock"; title: qsTr("time_format"); editable: page.canEdit
                        value: page.valueOr(page.controller ? page.controller.timeFormat : "")
                        onChosen: page.controller.openSelector("time")
                    }
                    ModernTile {
                        glyph: "calendar"; title: qsTr("datetime_format"); editable: page.canEdit
                        value: page.valueOr(page.controller ? page.controller.datetimeFormat : "")
                        onChosen: page.controller.openSelector("datetime")
                    }
                }
            }
        }

        ShimmerCard {
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.margins: 16
            boxHeight: 50
            visible: page.controller && page.controller.isLoading
        }

        Pane {
            id: saveBar
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            visible: page.controller && !page.controller.isLoading
            Material.elevation: 4
            padding: 12
            contentItem: ColumnLayout {
                spacing: 8
                MissingRightsNote { refusals: [page.saveRefusal] }
                Button {
                    id: saveButton
                    objectName: "saveButton"
                    Layout.fillWidth: true
                    highlighted: true
                    enabled: page.canEdit && page.controller && !page.controller.isSaving
                    text: page.controller && page.controller.isSaving ? "" : qsTr("save_settings")
                    onClicked: page.controller.saveSettings()
                    BusyIndicator {
                        anchors.centerIn: parent
                        width: 24
                        height: 24
                        visible: page.controller && page.controller.isSaving
                        running: visible
                        Material.accent: "white"
                    }
                }
            }
        }
    }
}
