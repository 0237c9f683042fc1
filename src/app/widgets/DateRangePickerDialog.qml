import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvek

// A month calendar for a range of days between `first` and `last` ("yyyy-MM-dd"):
// the first tap picks the start, the second the end (a tap before the start starts
// again). "OK" closes it with picked(from, to); a one-day range is allowed.
// Cancelling changes nothing.
Dialog {
    id: dialog

    property string first: ""
    property string last: ""
    property string start: ""
    property string end: ""
    signal picked(string from, string to)

    property int shownYear: 2000
    property int shownMonth: 0 // 0 = January, as MonthGrid counts

    function pad(n) { return n < 10 ? "0" + n : "" + n }
    function isoOf(year, month, day) { return year + "-" + pad(month + 1) + "-" + pad(day) }
    function yearOf(iso) { return parseInt(iso.substring(0, 4)) }
    function monthOf(iso) { return parseInt(iso.substring(5, 7)) - 1 }
    function offered(iso) { return iso >= first && iso <= last }
    function monthIndex(year, month) { return year * 12 + month }
    function inRange(iso) { return start !== "" && iso >= start && iso <= (end === "" ? start : end) }

    // Opens on the bounds {"first", "last"} with the range it starts from ("" for none).
    function openWith(bounds, initialStart, initialEnd) {
        first = bounds.first
        last = bounds.last
        start = initialStart || ""
        end = initialEnd || ""
        const shown = start !== "" ? start : (bounds.initial || first)
        shownYear = yearOf(shown)
        shownMonth = monthOf(shown)
        open()
    }

    function step(months) {
        const index = monthIndex(shownYear, shownMonth) + months
        shownYear = Math.floor(index / 12)
        shownMonth = index % 12
    }

    function tapDay(iso) {
        if (start === "" || end !== "" || iso < start) {
            start = iso
            end = ""
        } else {
            end = iso
        }
    }

    modal: true
    anchors.centerIn: Overlay.overlay
    padding: 12
    standardButtons: Dialog.Ok | Dialog.Cancel
    onAccepted: if (start !== "") picked(start, end === "" ? start : end)

    header: Label {
        padding: 12
        font.bold: true
        text: dialog.start === "" ? "—" : dialog.start + "  →  " + (dialog.end === "" ? "…" : dialog.end)
    }

    contentItem: ColumnLayout {
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            ToolButton {
                objectName: "previousMonth"
                enabled: dialog.monthIndex(dialog.shownYear, dialog.shownMonth)
                         > dialog.monthIndex(dialog.yearOf(dialog.first), dialog.monthOf(dialog.first))
                contentItem: AppIcon { name: "back"; size: 20; color: Theme.text; opacity: parent.enabled ? 1 : 0.3 }
                onClicked: dialog.step(-1)
            }
            Label {
                objectName: "shownMonth"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                font.bold: true
                // The month's name and the year, in the digits of the screens' figures.
                text: grid.locale.standaloneMonthName(grid.month, Locale.LongFormat) + " " + StoreFormat.figure(grid.year)
            }
            ToolButton {
                objectName: "nextMonth"
                enabled: dialog.monthIndex(dialog.shownYear, dialog.shownMonth)
                         < dialog.monthIndex(dialog.yearOf(dialog.last), dialog.monthOf(dialog.last))
                contentItem: AppIcon { name: "chevron"; size: 20; color: Theme.text; opacity: parent.enabled ? 1 : 0.3 }
                onClicked: dialog.step(1)
            }
        }
        WeekdayNamesRow {
            Layout.fillWidth: true
            locale: grid.locale
        }
        MonthGrid {
            id: grid
            objectName: "rangeMonthGrid"
            Layout.fillWidth: true
            Layout.preferredWidth: 300
            year: dialog.shownYear
            month: dialog.shownMonth
            // Month and day names in the screens' language; English weeks start on Monday.
            locale: Qt.locale(AppTranslations.language === "" || AppTranslations.language === "en" ? "en_GB"
                                                                                                     : AppTranslations.language)
            delegate: Label {
                id: cell
                required property int day
                required property int month
                required property int year
                readonly property string iso: dialog.isoOf(year, month, day)
                readonly property bool inMonth: month === grid.month
                readonly property bool available: inMonth && dialog.offered(iso)
                readonly property bool marked: inMonth && dialog.inRange(iso)
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                text: StoreFormat.figure(day)
                opacity: available ? 1 : (inMonth ? 0.3 : 0)
                color: marked ? Theme.onPrimary : Theme.text
                background: Rectangle {
                    x: (cell.width - width) / 2
                    y: (cell.height - height) / 2
                    width: Math.min(cell.width, cell.height)
                    height: width
                    radius: width / 2
                    color: Theme.primary
                    visible: cell.marked
                }
            }
            onClicked: date => {
                const iso = dialog.isoOf(date.getFullYear(), date.getMonth(), date.getDate())
                if (date.getMonth() === grid.month && dialog.offered(iso))
                    dialog.tapDay(iso)
            }
        }
    }
}
