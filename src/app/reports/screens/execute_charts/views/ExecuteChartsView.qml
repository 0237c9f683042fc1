import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// One template charted over a range: preset chips, the two days, and the chart of
// the template's key below; pulling the chart down reloads it.
Page {
    id: page

    required property ExecuteChartsController controller

    // Read through these: the route releases the controller before the page has left.
    readonly property string kind: (controller?.chartKind) ?? ""
    readonly property bool isLoading: (controller?.isLoading) ?? false
    readonly property bool loadFailed: (controller?.loadFailed) ?? false

    background: Rectangle { color: Theme.screenBackground }
    header: CentredTitleBar { title: (page.controller?.chartTitle) ?? qsTr("charts") }

    DatePickerDialog {
        id: fromPicker
        objectName: "fromPicker"
        onPicked: day => page.controller?.pickFrom(day)
    }
    DatePickerDialog {
        id: toPicker
        objectName: "toPicker"
        onPicked: day => page.controller?.pickTo(day)
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        ListView {
            objectName: "presetChips"
            Layout.fillWidth: true
            Layout.preferredHeight: 44
            orientation: ListView.Horizontal
            spacing: 8
            clip: true
            model: (page.controller?.presets) ?? []
            delegate: AbstractButton {
                id: chip
                required property var modelData
                readonly property bool selected: ((page.controller?.selectedPreset) ?? "") === modelData.key
                objectName: "chip_" + modelData.key
                height: 36
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                leftPadding: 16
                rightPadding: 16
                text: modelData.text
                onClicked: page.controller?.selectPreset(modelData.key)
                background: Rectangle {
                    radius: height / 2
                    color: chip.selected ? Theme.primary : "transparent"
                    border.color: chip.selected ? Theme.primary : Theme.border
                }
                contentItem: Label {
                    text: chip.text
                    color: chip.selected ? Theme.onPrimary : Theme.text
                    verticalAlignment: Text.AlignVCenter
                    font.weight: chip.selected ? Font.DemiBold : Font.Normal
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            DateField {
                objectName: "fromField"
                Layout.fillWidth: true
                placeholderText: qsTr("start_date")
                date: (page.controller?.fromText) ?? ""
                onPickRequested: fromPicker.openWith(page.controller.fromPickerBounds())
            }
            DateField {
                objectName: "toField"
                Layout.fillWidth: true
                placeholderText: qsTr("end_date")
                date: (page.controller?.toText) ?? ""
                onPickRequested: toPicker.openWith(page.controller.toPickerBounds())
            }
        }

        Flickable {
            id: area
            objectName: "chartArea"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: Math.max(height + 1, chartColumn.implicitHeight)
            boundsBehavior: Flickable.DragOverBounds
            onDragEnded: if (contentY < -80) page.controller?.refresh()

            ColumnLayout {
                id: chartColumn
                width: area.width
                spacing: 0

                ShimmerCard {
                    objectName: "chartLoading"
                    Layout.fillWidth: true
                    visible: page.isLoading
                    boxHeight: 350
                }
                Label {
                    objectName: "failureText"
                    Layout.fillWidth: true
                    Layout.topMargin: 48
                    visible: !page.isLoading && page.loadFailed
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    color: Theme.error
                    text: (page.controller?.failureText) ?? ""
                }
                Label {
                    objectName: "noChartText"
                    Layout.fillWidth: true
                    Layout.topMargin: 48
                    visible: !page.isLoading && !page.loadFailed && page.kind === ""
                    horizontalAlignment: Text.AlignHCenter
                    text: qsTr("no_chart_for_template")
                }
                Pane {
                    objectName: "chartCard"
                    Layout.fillWidth: true
                    Layout.preferredHeight: Math.max(360, area.height - 40)
                    visible: !page.isLoading && !page.loadFailed && page.kind !== ""
                    padding: 4
                    background: Rectangle { radius: Theme.cornerRadius; color: Theme.surface; border.color: Theme.border }
                    Loader {
                        anchors.fill: parent
                        active: page.kind !== ""
                        sourceComponent: page.kind === "pie" ? pieChart : axisChart
                    }
                }
                Item { Layout.preferredHeight: 40 }
            }
        }
    }

    Component {
        id: axisChart
        ReportAxisChart { controller: page.controller }
    }
    Component {
        id: pieChart
        ReportPieChart { controller: page.controller }
    }
}
