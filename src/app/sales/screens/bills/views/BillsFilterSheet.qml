import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// The bills list's filter sheet. It works on copies taken from the controller as
// it opens; only "apply" hands them back. "reset" clears the copies alone.
Drawer {
    id: sheet
    objectName: "billsFilterSheet"

    property BillsController controller: null
    property var fromCopy: null
    property var toCopy: null
    property string typeCopy: ""
    property int pendingStart: 0

    readonly property var texts: controller ? controller.rangeTexts(fromCopy, toCopy)
                                            : ({ dateRange: "", timeRange: "" })

    function openFor(bills) {
        if (!bills)
            return
        controller = bills
        const copies = bills.filterCopies()
        invoice.text = copies.invoice
        customer.text = copies.customer
        minAmount.text = copies.min
        maxAmount.text = copies.max
        fromCopy = copies.from
        toCopy = copies.to
        typeCopy = copies.type
        open()
    }

    function resetCopies() {
        invoice.text = ""
        customer.text = ""
        minAmount.text = ""
        maxAmount.text = ""
        fromCopy = null
        toCopy = null
        typeCopy = ""
    }

    function apply() {
        controller?.applyFilters({
            invoice: invoice.text, customer: customer.text, type: typeCopy,
            min: minAmount.text, max: maxAmount.text, from: fromCopy, to: toCopy
        })
        close()
    }

    edge: Qt.BottomEdge
    width: parent ? parent.width : 400
    height: Math.min(content.implicitHeight + 32, (parent ? parent.height : 800) * 0.95)
    modal: true
    interactive: false

    background: Rectangle {
        color: Theme.surface
        radius: 20
        Rectangle {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: parent.radius
            color: parent.color
        }
    }

    Flickable {
        anchors.fill: parent
        anchors.margins: 16
        anchors.topMargin: 8
        contentHeight: content.implicitHeight
        clip: true

        ColumnLayout {
            id: content
            width: parent.width
            spacing: 10

            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                width: 40
                height: 4
                radius: 2
                color: Theme.border
            }
            RowLayout {
                Layout.fillWidth: true
                AppIcon { name: "tag"; size: 20; color: Theme.text }
                Label {
                    Layout.fillWidth: true
                    text: qsTr("filters")
                    font.bold: true
                    font.pixelSize: 18
                }
                Button {
                    objectName: "resetFilters"
                    flat: true
                    text: qsTr("reset")
                    onClicked: sheet.resetCopies()
                }
            }
            TextField {
                id: invoice
                objectName: "invoiceFilter"
                Layout.fillWidth: true
                placeholderText: qsTr("bill_number")
            }
            TextField {
                id: customer
                objectName: "customerFilter"
                Layout.fillWidth: true
                placeholderText: qsTr("customer_name")
                // The icons mirror in Arabic: the text keeps clear of them on either side.
                leftPadding: LayoutMirroring.enabled ? undefined : 40
                rightPadding: LayoutMirroring.enabled ? 40 : undefined
                AppIcon {
                    anchors.left: parent.left
                    anchors.leftMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    name: "person"
                    size: 20
                    color: Theme.secondaryText
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                TextField {
                    id: minAmount
                    objectName: "minAmountFilter"
                    Layout.fillWidth: true
                    placeholderText: qsTr("min_amount")
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                }
                TextField {
                    id: maxAmount
                    objectName: "maxAmountFilter"
                    Layout.fillWidth: true
                    placeholderText: qsTr("max_amount")
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                }
            }
            DateField {
                objectName: "dateRangeField"
                Layout.fillWidth: true
                placeholderText: qsTr("date_range")
                text: sheet.texts.dateRange
                onPickRequested: {
                    forceActiveFocus()
                    const from = sheet.controller?.dayOf(sheet.fromCopy) ?? ""
                    const to = sheet.controller?.dayOf(sheet.toCopy) ?? ""
                    rangePicker.openWith(sheet.controller.rangeBounds(),
                                         from !== "" && to !== "" ? from : "", from !== "" && to !== "" ? to : "")
                }
            }
            DateField {
                objectName: "timeRangeField"
                Layout.fillWidth: true
                placeholderText: qsTr("time_range_today")
                text: sheet.texts.timeRange
                onPickRequested: {
                    forceActiveFocus()
                    startPicker.openAt(qsTr("time_range_today"), sheet.controller?.minuteOf(sheet.fromCopy, 0) ?? 0)
                }
            }
            Label {
                text: qsTr("transaction_type")
                font.bold: true
            }
            RowLayout {
                RadioButton {
                    objectName: "saleType"
                    text: qsTr("sale")
                    checked: sheet.typeCopy === "sale"
                    onClicked: sheet.typeCopy = "sale"
                }
                RadioButton {
                    objectName: "refundType"
                    text: qsTr("refund")
                    checked: sheet.typeCopy === "refund"
                    onClicked: sheet.typeCopy = "refund"
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                Button {
                    objectName: "cancelFilters"
                    Layout.fillWidth: true
                    text: qsTr("cancel")
                    Material.background: Theme.hint
                    onClicked: sheet.close()
                }
                Button {
                    objectName: "applyFilters"
                    Layout.fillWidth: true
                    highlighted: true
                    text: qsTr("apply")
                    onClicked: sheet.apply()
                }
            }
        }
    }

    DateRangePickerDialog {
        id: rangePicker
        onPicked: (from, to) => {
            const range = sheet.controller?.dayRange(from, to)
            if (range && range.from) {
                sheet.fromCopy = range.from
                sheet.toCopy = range.to
            }
        }
    }
    TimePickerDialog {
        id: startPicker
        onPicked: minute => {
            sheet.pendingStart = minute
            endPicker.openAt(qsTr("time_range_today"), sheet.controller?.minuteOf(sheet.toCopy, 23 * 60 + 59) ?? 1439)
        }
    }
    TimePickerDialog {
        id: endPicker
        onPicked: minute => {
            const window = sheet.controller?.todayWindow(sheet.pendingStart, minute)
            if (window) {
                sheet.fromCopy = window.from
                sheet.toCopy = window.to
            }
        }
    }
}
