import QtQuick
import QtQuick.Controls

// The names of the week's days over a month grid: their short names, or their
// narrow ones (a letter each) when a short name is wider than its column. Arabic
// short names are whole words, which on a phone-wide calendar ran into each other.
DayOfWeekRow {
    id: row

    readonly property real columnWidth: (availableWidth - 6 * spacing) / 7
    readonly property bool shortNamesFit: {
        for (let day = 0; day < 7; ++day) {
            if (metrics.advanceWidth(locale.dayName(day, Locale.ShortFormat)) > columnWidth)
                return false
        }
        return true
    }

    FontMetrics {
        id: metrics
        font: row.font
    }

    delegate: Label {
        required property string shortName
        required property string narrowName
        objectName: "weekdayName"
        text: row.shortNamesFit ? shortName : narrowName
        font: row.font
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
