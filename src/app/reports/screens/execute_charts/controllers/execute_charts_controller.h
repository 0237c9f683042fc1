#pragma once

#include "core/loading_controller.h"
#include "reports/services/chart_services.h"
#include "reports/screens/execute_charts/models/chart_data.h"

#include <QColor>
#include <QDate>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvek {

// Charts one report template over a range of days: six preset ranges or two
// picked days, the key's rows fetched for them and turned into points once per
// fetch.
class ExecuteChartsController : public orvek::LoadingController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by ExecuteChartsBinding")
    Q_PROPERTY(QString chartTitle READ chartTitle NOTIFY chartTitleChanged)
    Q_PROPERTY(QString templateKey READ templateKey NOTIFY templateKeyChanged)
    Q_PROPERTY(QString chartKind READ chartKind NOTIFY templateKeyChanged)
    Q_PROPERTY(QString seriesName READ seriesName NOTIFY templateKeyChanged)
    Q_PROPERTY(QString fromText READ fromText NOTIFY fromTextChanged)
    Q_PROPERTY(QString toText READ toText NOTIFY toTextChanged)
    Q_PROPERTY(QString selectedPreset READ selectedPreset NOTIFY selectedPresetChanged)
    Q_PROPERTY(bool isRangePending READ isRangePending NOTIFY isRangePendingChanged)
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY loadFailedChanged)
    Q_PROPERTY(int pointCount READ pointCount NOTIFY pointsChanged)
    Q_PROPERTY(QVariantList presets READ presetsForView CONSTANT)
    Q_PROPERTY(QString failureText READ failureText CONSTANT)
public:

    struct Options
    {
        std::function<QDateTime()> clock;     // default: the current time
    };

    explicit ExecuteChartsController(ChartServices service, Options options = {}, QObject *parent = nullptr);

    void onInit() override;

    // The template being charted: a template's name and key; anything else changes nothing.
    void getArguments(const QVariant &argument);

    QCoro::Task<> fetchAllReports(QString key);

    std::optional<QDate> fromDate() const { return fromDate_; }
    std::optional<QDate> toDate() const { return toDate_; }
    void setFromDate(std::optional<QDate> day);
    void setToDate(std::optional<QDate> day);
    // The preset's days; the chip handler marks the chip and fetches.
    void setRange(const QString &presetKey);
    void finalizePendingRange();

    const ReportRows &rows() const { return rows_; }
    // Computed when the rows arrive, not when the chart is drawn.
    const QList<ChartData> &points() const { return points_; }

    QString chartTitle() const;
    QString templateKey() const { return templateKey_; }
    // "line", "bars" (horizontal), "columns", "pie", or "" for a key without a chart.
    QString chartKind() const;
    QString seriesName() const;
    QString fromText() const { return fromText_; }
    QString toText() const { return toText_; }
    QString selectedPreset() const { return selectedPreset_; }
    bool isRangePending() const { return isRangePending_; }
    bool loadFailed() const { return loadFailed_; }
    int pointCount() const { return static_cast<int>(points_.size()); }
    static QString failureText() { return reportFailureText(); }

    // The view's actions.
    Q_INVOKABLE void selectPreset(const QString &key);
    Q_INVOKABLE void pickFrom(const QString &isoDay);
    Q_INVOKABLE void pickTo(const QString &isoDay);
    Q_INVOKABLE QVariantMap fromPickerBounds() const;
    Q_INVOKABLE QVariantMap toPickerBounds() const;
    Q_INVOKABLE void refresh();
    // Puts the points into the chart's series and axes (the chart's own objects),
    // the series in its colour, a pie's value labels in the label colour.
    Q_INVOKABLE void fillSeries(QObject *series, QObject *categoryAxis, QObject *valueAxis, const QColor &seriesColor,
                                const QColor &labelColor) const;
    // The bar charts' tooltip of a point: {"title", "text"}; empty outside the points.
    Q_INVOKABLE QVariantMap barTooltip(int index) const;
    // The other charts' tooltip: the point's label and value.
    Q_INVOKABLE QVariantMap pointTooltip(int index) const;

signals:
    void chartTitleChanged();
    void templateKeyChanged();
    void fromTextChanged();
    void toTextChanged();
    void selectedPresetChanged();
    void isRangePendingChanged();
    void loadFailedChanged();
    void pointsChanged();

private:
    void datesChanged();
    void syncTextControllers();
    void detectPresetFromDates();
    void setSelectedPreset(const QString &key);
    void setRangePending(bool pending);
    QCoro::Task<> selectPresetAndFetch(QString key);
    QCoro::Task<> pickToAndFetch(QDate day);
    QVariantList presetsForView() const;
    QDate today() const;

    ChartServices service_;
    std::function<QDateTime()> clock_;
    QString chartTitle_; // empty until a template is set
    QString templateKey_;
    std::optional<QDate> fromDate_;
    std::optional<QDate> toDate_;
    QString fromText_;
    QString toText_;
    QString selectedPreset_;
    bool isRangePending_ = false;
    bool loadFailed_ = false;
    // Only the latest fetch's answer is shown: an earlier, slower one must not
    // replace the rows of the range now selected.
    quint64 fetchGeneration_ = 0;
    ReportRows rows_;
    QList<ChartData> points_;
};

} // namespace orvek
