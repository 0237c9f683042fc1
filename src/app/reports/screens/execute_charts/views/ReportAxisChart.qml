import QtQuick
import QtQuick.Controls
import QtCharts
import Orvek

// A line, horizontal-bar or column chart of the controller's points: the labels
// along a category axis, the values along a value axis. A tap on a point shows
// its tooltip.
ChartView {
    id: chart

    property ExecuteChartsController controller: null
    readonly property string kind: (controller?.chartKind) ?? ""
    property var series: null
    property point lastPress: Qt.point(width / 2, 16)

    antialiasing: true
    legend.visible: false
    theme: Theme.dark ? ChartView.ChartThemeDark : ChartView.ChartThemeLight
    backgroundColor: "transparent"
    margins { left: 4; right: 4; top: 4; bottom: 4 }

    BarCategoryAxis {
        id: categories
        labelsAngle: chart.kind === "bars" ? 0 : -45
        labelsColor: Theme.text
        gridVisible: false
    }
    // Qt 6.4's QtCharts type description names two types QValueAxis, and the second hides
    // ValueAxis from qmllint; the engine knows it.
    // qmllint disable import
    ValueAxis {
        id: values
        labelsColor: Theme.text
        labelFormat: "%.0f"
    }
    // qmllint enable import

    function fill() {
        if (series && controller)
            controller.fillSeries(series, categories, values, Theme.primary, Theme.text)
    }

    function showTip(tip) {
        if (!tip.title && !tip.text)
            return
        tooltip.heading = tip.title
        tooltip.body = tip.text
        tooltip.x = Math.min(Math.max(0, lastPress.x - tooltip.width / 2), width - tooltip.width)
        tooltip.y = Math.max(0, lastPress.y - tooltip.height - 12)
        tooltip.open()
    }

    Component.onCompleted: {
        if (!controller || kind === "")
            return
        if (kind === "line") {
            series = createSeries(ChartView.SeriesTypeLine, controller.seriesName, categories, values)
            series.pointsVisible = true
            series.width = 2
            series.clicked.connect(point => chart.showTip(chart.controller.pointTooltip(Math.round(point.x))))
        } else if (kind === "bars") {
            series = createSeries(ChartView.SeriesTypeHorizontalBar, controller.seriesName, values, categories)
            series.clicked.connect((index, set) => chart.showTip(chart.controller.barTooltip(index)))
        } else {
            series = createSeries(ChartView.SeriesTypeBar, controller.seriesName, categories, values)
            series.clicked.connect((index, set) => chart.showTip(chart.controller.pointTooltip(index)))
        }
        fill()
    }

    Connections {
        target: chart.controller
        function onPointsChanged() { chart.fill() }
    }
    // A new chart theme repaints the series in its own colours; ours go back on after it.
    Connections {
        target: Theme
        function onChanged() { Qt.callLater(chart.fill) }
    }

    // Where the last tap landed, so the tooltip stands by it; it takes nothing from the chart.
    PointHandler {
        onActiveChanged: if (active) chart.lastPress = point.position
    }

    ChartTooltip { id: tooltip }
}
