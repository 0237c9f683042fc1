import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// Runs one report over two days and previews the rows as A4 pages, which zoom;
// from there the rows are printed, exported or shared as PDF or CSV.
Page {
    id: page

    required property ExecuteReportController controller

    // Read through these: the route releases the controller before the page has left.
    readonly property int recordCount: (controller?.recordCount) ?? 0
    readonly property bool hasRun: (controller?.hasRun) ?? false
    readonly property bool runFailed: (controller?.runFailed) ?? false
    readonly property real zoom: (controller?.zoomFactor) ?? 1
    readonly property ReportPreview preview: controller?.preview ?? null

    background: Rectangle { color: Theme.screenBackground }
    header: CentredTitleBar { title: (page.controller?.title) ?? qsTr("execute_report") }

    // The window's size decides how many rows a preview page holds.
    function tellWindowSize() {
        if (page.preview && page.Window.window)
            page.preview.setWindowSize(page.Window.width, page.Window.height)
    }
    Connections {
        target: page.Window.window
        function onWidthChanged() { page.tellWindowSize() }
        function onHeightChanged() { page.tellWindowSize() }
    }
    Component.onCompleted: tellWindowSize()

    DatePickerDialog {
        id: startPicker
        objectName: "startPicker"
        onPicked: day => page.controller?.setStartDate(day)
    }
    DatePickerDialog {
        id: endPicker
        objectName: "endPicker"
        onPicked: day => page.controller?.setEndDate(day)
    }
    FormatDialog {
        id: exportDialog
        objectName: "exportDialog"
        title: qsTr("export")
        question: qsTr("choose_export_format")
        onChosen: format => page.controller?.exportAs(format)
    }
    FormatDialog {
        id: shareDialog
        objectName: "shareDialog"
        title: qsTr("share")
        question: qsTr("choose_share_format")
        onChosen: format => page.controller?.shareAs(format)
    }

    ScreenLayout {
        anchors.fill: parent

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 16
            spacing: 12

            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                DateField {
                    objectName: "startDateField"
                    Layout.fillWidth: true
                    placeholderText: qsTr("start_date")
                    date: (page.controller?.startDate) ?? ""
                    onPickRequested: startPicker.openWith(page.controller.startPickerBounds())
                }
                DateField {
                    objectName: "endDateField"
                    Layout.fillWidth: true
                    placeholderText: qsTr("end_date")
                    date: (page.controller?.endDate) ?? ""
                    onPickRequested: endPicker.openWith(page.controller.endPickerBounds())
                }
            }

            BusyButton {
                objectName: "executeButton"
                Layout.fillWidth: true
                highlighted: true
                label: qsTr("execute")
                busy: (page.controller?.isLoading) ?? false
                enabled: !busy && ((page.controller?.canExecute) ?? false)
                onClicked: page.controller?.execute()
            }

            RowLayout {
                objectName: "outputRow"
                Layout.fillWidth: true
                visible: page.recordCount > 0
                spacing: 12
                BusyButton {
                    objectName: "printButton"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    label: qsTr("print")
                    busy: (page.controller?.isPrinting) ?? false
                    onClicked: page.controller?.print()
                }
                BusyButton {
                    objectName: "exportButton"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    label: qsTr("export")
                    busy: (page.controller?.isExporting) ?? false
                    onClicked: exportDialog.open()
                }
                BusyButton {
                    objectName: "shareButton"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    label: qsTr("share")
                    busy: (page.controller?.isSharing) ?? false
                    onClicked: shareDialog.open()
                }
            }

            Label {
                objectName: "failureText"
                Layout.fillWidth: true
                Layout.topMargin: 24
                visible: page.hasRun && page.runFailed && !((page.controller?.isLoading) ?? false)
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: Theme.error
                text: (page.controller?.failureText) ?? ""
            }

            ReportPreviewPane {
                objectName: "previewPane"
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: (page.recordCount > 0 || page.hasRun) && !page.runFailed
                controller: page.controller
            }

            Item {
                Layout.fillHeight: true
                visible: !(page.recordCount > 0 || page.hasRun) || page.runFailed
            }
        }
    }
}
