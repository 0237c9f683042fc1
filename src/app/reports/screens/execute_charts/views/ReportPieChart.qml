import QtQuick
import QtQuick.Controls
import QtCharts
import Orvek

// The payment methods as slices, their values outside them and their names in the
// legend below. A tap pulls a slice out (and the others in); a second tap on it
// pulls it back.
ChartView {
    id: chart

    property ExecuteChartsController controller: null
    property point lastPress: Qt.point(width / 2, 16)

    antialiasing: true
    theme: Theme.dark ? ChartView.ChartThemeDark : ChartView.ChartThemeLight
    backgroundColor: "transparent"
    legend.visible: true
    legend.alignment: Qt.AlignBottom
    legend.labelColor: Theme.text

    PieSeries {
        id: pie
        objectName: "paymentPie"
        size: 0.6
        onClicked: slice => {
            const wasOut = slice.exploded
            for (let i = 0; i < pie.count; ++i)
                pie.at(i).exploded = false
            slice.exploded = !wasOut
            let index = -1
            for (let j = 0; j < pie.count; ++j)
                if (pie.at(j) === slice)
                    index = j
            const tip = chart.controller ? chart.controller.pointTooltip(index) : ({})
            if (tip.title !== undefined) {
                tooltip.heading = tip.title
                tooltip.body = tip.text
                tooltip.x = Math.min(Math.max(0, chart.lastPress.x - tooltip.width / 2), chart.width - tooltip.width)
                tooltip.y = Math.max(0, chart.lastPress.y - tooltip.height - 12)
                tooltip.open()
            }
        }
    }

    function fill() {
        if (controller)
            controller.fillSeries(pie, null, null, Theme.primary, Theme.text)
    }
    Component.onCompleted: fill()
    Connections {
        target: chart.controller
        function onPointsChanged() { chart.fill() }
    }
    // A new chart theme repaints the series in its own colours; ours go back on after it.
    Connections {
        target: Theme
        function onChanged() { Qt.callLater(chart.fill) }
    }
    PointHandler {
        onActiveChanged: if (active) chart.lastPress = point.position
    }
    ChartTooltip { id: tooltip }
}
