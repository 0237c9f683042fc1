import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// Deleting old transactions for good: the way of choosing them, its months or
// dates, an explanation, and "continue", which asks before anything goes.
Page {
    id: page

    required property DeleteTransactionsController controller
    readonly property int mode: controller ? controller.mode : 0
    readonly property int months: controller ? controller.months : 6
    readonly property bool isLoading: controller ? controller.isLoading : false
    readonly property string outcome: controller ? controller.outcome : ""

    readonly property var modeLabels: ["keep_recent_data_months", "delete_everything_before_date",
                                       "delete_from_date_onward", "delete_within_range", "delete_all_transaction_data"]
    readonly property var modeInfos: ["keep_months_info", "delete_before_date_info", "delete_after_date_info",
                                      "delete_range_info", "delete_all_info"]

    // Which field the open picker fills: "from" or "to".
    property string picking: ""
    function pickDate(which, current) {
        if (!page.controller) return
        picking = which
        picker.openWith(page.controller.pickerBounds(current))
    }

    background: Rectangle { color: Theme.screenBackground }
    header: CentredTitleBar { title: qsTr("delete_transactions"); popResult: false }

    DatePickerDialog {
        id: picker
        objectName: "purgeDatePicker"
        onPicked: day => {
            if (!page.controller) return
            if (page.picking === "from") page.controller.setFromDate(day)
            else page.controller.setToDate(day)
        }
    }

    component DateButton: Button {
        id: dateButton
        flat: true
        Material.background: Theme.surface
        contentItem: RowLayout {
            spacing: 8
            AppIcon { name: "calendar"; size: 18; color: Theme.primary }
            Label { text: dateButton.text; color: Theme.text }
        }
    }
    component Hint: Label {
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        color: Theme.secondaryText
        font.pixelSize: 12
    }
    component Heading: Label {
        font.weight: Font.DemiBold
        font.pixelSize: 16
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Flickable {
            id: scroller
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: body.implicitHeight + 32
            clip: true

            ColumnLayout {
                id: body
                width: Math.min(scroller.width - 32, 700)
                x: (scroller.width - width) / 2
                y: 16
                spacing: 12

                Repeater {
                    model: page.modeLabels
                    RadioButton {
                        required property int index
                        required property string modelData
                        objectName: "mode_" + index
                        Layout.fillWidth: true
                        text: qsTr(modelData)
                        checked: page.mode === index
                        onClicked: if (page.controller) page.controller.mode = index
                    }
                }

                Rectangle {
                    Layout.fillWidth: true
                    radius: 12
                    color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.08)
                    implicitHeight: info.implicitHeight + 24
                    RowLayout {
                        id: info
                        anchors.fill: parent
                        anchors.margins: 12
                        spacing: 8
                        AppIcon { name: "info"; size: 20; color: Theme.primary; Layout.alignment: Qt.AlignTop }
                        Label {
                            objectName: "modeInfo"
                            Layout.fillWidth: true
                            wrapMode: Text.Wrap
                            text: qsTr(page.modeInfos[page.mode])
                        }
                    }
                }

                ColumnLayout {
                    visible: page.mode === 0
                    Layout.fillWidth: true
                    spacing: 8
                    Heading { text: qsTr("retention_period") }
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: 56
                        radius: 8
                        color: "transparent"
                        border.color: Theme.border
                        RowLayout {
                            anchors.fill: parent
                            anchors.margins: 4
                            ToolButton {
                                objectName: "decreaseMonths"
                                enabled: page.months > 1
                                ToolTip.visible: hovered
                                ToolTip.text: qsTr("decrease_months")
                                contentItem: AppIcon { name: "minus"; size: 20; color: Theme.text; opacity: parent.enabled ? 1 : 0.3 }
                                onClicked: if (page.controller) page.controller.changeMonths(-1)
                            }
                            Label {
                                objectName: "monthsLabel"
                                Layout.fillWidth: true
                                horizontalAlignment: Text.AlignHCenter
                                font.bold: true
                                text: page.months + " " + (page.months === 1 ? qsTr("month_singular") : qsTr("months_plural"))
                            }
                            ToolButton {
                                objectName: "increaseMonths"
                                enabled: page.months < 120
                                ToolTip.visible: hovered
                                ToolTip.text: qsTr("increase_months")
                                contentItem: AppIcon { name: "plus"; size: 20; color: Theme.text; opacity: parent.enabled ? 1 : 0.3 }
                                onClicked: if (page.controller) page.controller.changeMonths(1)
                            }
                        }
                    }
                    Hint { text: qsTr("retention_desc") }
                }

                ColumnLayout {
                    visible: page.mode === 1
                    Layout.fillWidth: true
                    spacing: 8
                    Heading { text: qsTr("to_date_delete_before") }
                    RowLayout {
                        DateButton {
                            objectName: "toDateButton"
                            Layout.fillWidth: true
                            text: page.controller ? page.controller.toDateText : ""
                            onClicked: page.pickDate("to", page.controller ? page.controller.toDate : "")
                        }
                        Button { flat: true; text: qsTr("clear_date"); onClicked: if (page.controller) page.controller.setToDate("") }
                    }
                    Hint { text: qsTr("delete_before_desc") }
                }

                ColumnLayout {
                    visible: page.mode === 2
                    Layout.fillWidth: true
                    spacing: 8
                    Heading { text: qsTr("from_date_on_after") }
                    RowLayout {
                        DateButton {
                            objectName: "fromDateButton"
                            Layout.fillWidth: true
                            text: page.controller ? page.controller.fromDateText : ""
                            onClicked: page.pickDate("from", page.controller ? page.controller.fromDate : "")
                        }
                        Button { flat: true; text: qsTr("clear_date"); onClicked: if (page.controller) page.controller.setFromDate("") }
                    }
                    Hint { text: qsTr("delete_after_desc") }
                }

                ColumnLayout {
                    visible: page.mode === 3
                    Layout.fillWidth: true
                    spacing: 8
                    Heading { text: qsTr("delete_within_range") }
                    RowLayout {
                        DateButton {
                            objectName: "rangeFromButton"
                            Layout.fillWidth: true
                            text: page.controller && page.controller.fromDate !== "" ? page.controller.fromDateText : qsTr("from_inclusive")
                            onClicked: page.pickDate("from", page.controller ? page.controller.fromDate : "")
                        }
                        DateButton {
                            objectName: "rangeToButton"
                            Layout.fillWidth: true
                            text: page.controller && page.controller.toDate !== "" ? page.controller.toDateText : qsTr("to_exclusive")
                            onClicked: page.pickDate("to", page.controller ? page.controller.toDate : "")
                        }
                    }
                    RowLayout {
                        Hint { text: qsTr("range_desc") }
                        Button {
                            flat: true
                            text: qsTr("clear_dates")
                            onClicked: if (page.controller) { page.controller.setFromDate(""); page.controller.setToDate("") }
                        }
                    }
                }
            }
        }

        // Why the last "continue" deleted nothing, beside the button that was pressed.
        Rectangle {
            visible: page.outcome.length > 0
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 8
            radius: 12
            color: Qt.rgba(Theme.error.r, Theme.error.g, Theme.error.b, 0.08)
            implicitHeight: outcomeRow.implicitHeight + 24
            RowLayout {
                id: outcomeRow
                anchors.fill: parent
                anchors.margins: 12
                spacing: 8
                AppIcon { name: "info"; size: 20; color: Theme.error; Layout.alignment: Qt.AlignTop }
                Label {
                    objectName: "purgeOutcome"
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    text: page.outcome
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 12
            Button {
                objectName: "cancelButton"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: qsTr("cancel")
                onClicked: if (page.controller) page.controller.leave()
            }
            BusyButton {
                objectName: "continueButton"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                highlighted: true
                label: qsTr("continue")
                busy: page.isLoading
                enabled: page.controller ? page.controller.canContinue : false
                onClicked: if (page.controller) page.controller.purge()
            }
        }
    }
}
