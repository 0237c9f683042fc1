/*
 * Runs the screen that charts one template: it holds the range of days, fetches the report's rows
 * for it and turns them into points. Opening the screen, choosing a preset and picking the last
 * day lead to fetchAllReports, while the date setters only update the texts and the marked chip.
 * Picking the first day leaves the range pending, which holds back chip matching until the last
 * day is picked. Each fetch takes a number, checked when its answer arrives, so overlapping
 * fetches cannot mix.
 */
#include "reports/screens/execute_charts/controllers/execute_charts_controller.h"

#include "core/router.h"
#include "core/translations/app_translations.h"
#include "core/utils/date_picker_bounds.h"
#include "core/utils/date_time_utils.h"
#include "reports/screens/execute_charts/models/chart_presets.h"

#include <QLoggingCategory>
#include <QPointer>
#include <algorithm>

Q_LOGGING_CATEGORY(lcExecuteCharts, "orvek.charts")

namespace orvek {

// Calling an empty std::function throws, so a missing clock is filled in here and today() can call
// it unchecked.
ExecuteChartsController::ExecuteChartsController(ChartServices service, Options options, QObject *parent)
    : LoadingController(parent),
      service_(std::move(service)),
      clock_(options.clock ? std::move(options.clock) : [] { return QDateTime::currentDateTime(); })
{
}

void ExecuteChartsController::onInit()
{
    // The arguments come first because refresh() below fetches for the template key they set.
    getArguments(Router::instance().arguments());
    if (!fromDate_ && !toDate_) {
        // The dates are assigned directly, not through the setters, so the texts and the chip are
        // brought in line once, by the calls below.
        const QDate day = today();
        fromDate_ = day;
        toDate_ = day;
        setSelectedPreset(QStringLiteral("today"));
    }
    syncTextControllers();
    detectPresetFromDates();
    refresh();
}

void ExecuteChartsController::getArguments(const QVariant &argument)
{
    if (!argument.canConvert<ReportTemplateModel>())
        return;
    const auto model = argument.value<ReportTemplateModel>();
    chartTitle_ = model.shownName(trKey("charts"));
    templateKey_ = model.key.value_or(QString());
    // The empty rows already have the type that belongs to the new key, before a fetch has
    // answered.
    rows_ = emptyRowsOf(templateKey_);
    emit chartTitleChanged();
    emit templateKeyChanged();
}

QDate ExecuteChartsController::today() const
{
    // The store's day, as its printouts and the backend count days.
    return storeDayAt(clock_());
}

QString ExecuteChartsController::chartKind() const
{
    switch (reportKindOf(templateKey_)) {
    case ReportKind::DailySales:
    case ReportKind::HourlySales:
    case ReportKind::ClosedCash: return QStringLiteral("line");
    case ReportKind::SalesByCategory:
    case ReportKind::SalesByProduct: return QStringLiteral("bars");
    case ReportKind::SalesLog: return QStringLiteral("columns");
    case ReportKind::SalesByPayment: return QStringLiteral("pie");
    case ReportKind::Unknown: break;
    }
    return QString();
}

QString ExecuteChartsController::chartTitle() const
{
    return chartTitle_.isEmpty() ? trKey("charts") : chartTitle_;
}

QString ExecuteChartsController::seriesName() const
{
    switch (reportKindOf(templateKey_)) {
    case ReportKind::DailySales: return trKey("series_daily_sales");
    case ReportKind::HourlySales: return trKey("series_hourly_sales");
    case ReportKind::SalesByCategory: return trKey("series_sales_by_category");
    case ReportKind::SalesByProduct: return trKey("series_top_products");
    case ReportKind::ClosedCash: return trKey("series_closed_cash");
    case ReportKind::SalesLog: return trKey("series_sales_log");
    // A pie needs no series name: fillPie names its legend entries from the points.
    case ReportKind::SalesByPayment:
    case ReportKind::Unknown: break;
    }
    return QString();
}

void ExecuteChartsController::setFromDate(std::optional<QDate> day)
{
    // An unchanged day stops here, so neither the texts nor the chip are worked out again.
    if (fromDate_ == day)
        return;
    fromDate_ = day;
    datesChanged();
}

void ExecuteChartsController::setToDate(std::optional<QDate> day)
{
    if (toDate_ == day)
        return;
    toDate_ = day;
    datesChanged();
}

// Both dates are watched: their texts follow, and, unless a range is half picked,
// so does the chip that matches them.
void ExecuteChartsController::datesChanged()
{
    syncTextControllers();
    if (!isRangePending_)
        detectPresetFromDates();
}

void ExecuteChartsController::syncTextControllers()
{
    const QString from = isoDay(fromDate_);
    const QString to = isoDay(toDate_);
    if (from != fromText_) {
        fromText_ = from;
        emit fromTextChanged();
    }
    if (to != toText_) {
        toText_ = to;
        emit toTextChanged();
    }
}

void ExecuteChartsController::detectPresetFromDates()
{
    setSelectedPreset(detectPreset(fromDate_, toDate_, today()));
}

void ExecuteChartsController::setRange(const QString &presetKey)
{
    // A key that has no range leaves both dates as they are.
    const auto range = presetRange(presetKey, today());
    if (!range)
        return;
    // Each setter may match a chip by itself, so the first can briefly mark one for the new first
    // day with the old last day.
    setFromDate(range->from);
    setToDate(range->to);
}

void ExecuteChartsController::finalizePendingRange()
{
    // The chip is matched explicitly because setToDate skipped that while the range was pending,
    // or returned early if the day was the same.
    setRangePending(false);
    syncTextControllers();
    detectPresetFromDates();
}

void ExecuteChartsController::selectPreset(const QString &key)
{
    // A QCoro task starts at once and goes on when its handle is destroyed, so the view's call
    // returns as soon as the fetch first waits.
    auto run = selectPresetAndFetch(key);
    Q_UNUSED(run);
}

QCoro::Task<> ExecuteChartsController::selectPresetAndFetch(QString key)
{
    if (key != QLatin1String("custom"))
        setRange(key);
    // This comes after setRange, whose date changes may have marked another chip; the chosen key
    // has the last word. "custom" marks its chip only and leaves dates and rows alone.
    setSelectedPreset(key);
    if (key == QLatin1String("custom"))
        co_return;
    auto fetch = fetchAllReports(templateKey_);
    co_await fetch;
}

void ExecuteChartsController::pickFrom(const QString &isoDay)
{
    const auto day = dayOfIso(isoDay);
    if (!day)
        return;
    // Pending must be set before the date: setFromDate would otherwise match a chip against the
    // new first day and the old last day. Nothing is fetched until the last day is picked.
    setRangePending(true);
    setSelectedPreset(QString());
    setFromDate(day);
}

void ExecuteChartsController::pickTo(const QString &isoDay)
{
    const auto day = dayOfIso(isoDay);
    if (!day)
        return;
    auto run = pickToAndFetch(*day);
    Q_UNUSED(run);
}

QCoro::Task<> ExecuteChartsController::pickToAndFetch(QDate day)
{
    setToDate(day);
    // Without a pending first day, setToDate has already matched the chip, and only the fetch
    // remains.
    if (isRangePending_)
        finalizePendingRange();
    auto fetch = fetchAllReports(templateKey_);
    co_await fetch;
}

QVariantMap ExecuteChartsController::fromPickerBounds() const
{
    // With today the 10th, a to date of the 5th makes the 5th the limit, and a to date of the 12th
    // makes it the 10th.
    return datePickerBounds(fromDate_, std::nullopt, std::min(toDate_.value_or(today()), today()), today()).toVariant();
}

QVariantMap ExecuteChartsController::toPickerBounds() const
{
    // A chart covers days that happened: no day after today is offered.
    return datePickerBounds(toDate_, fromDate_.value_or(today()), today(), today()).toVariant();
}

void ExecuteChartsController::refresh()
{
    auto fetch = fetchAllReports(templateKey_);
    Q_UNUSED(fetch);
}

// The key is taken by value because it is used again after the wait, when the caller's string may
// be gone.
QCoro::Task<> ExecuteChartsController::fetchAllReports(QString key)
{
    QPointer<ExecuteChartsController> self(this);
    const quint64 generation = ++fetchGeneration_;
    setLoading(true);
    // An unknown key sends no request, but it has already raised the generation, so an answer
    // still under way is dropped.
    if (reportKindOf(key) != ReportKind::Unknown) {
        const std::optional<QString> from = fromDate_ ? std::optional<QString>(isoDay(fromDate_)) : std::nullopt;
        const std::optional<QString> to = toDate_ ? std::optional<QString>(isoDay(toDate_)) : std::nullopt;
        auto fetch = service_.getReportsFromView(from, to, key);
        ReportFetch result = co_await fetch;
        // self is tested first, as a destroyed controller's counter must not be read. If fetch 2
        // starts while fetch 1 waits, the counter is 2, so fetch 1 leaves here without touching
        // the loading flag, which fetch 2 clears.
        if (!self || generation != fetchGeneration_)
            co_return;
        // Rows of a type other than the key's are replaced by empty rows of the right type, so
        // rows_ and the key agree.
        rows_ = rowsMatchKey(result.rows, key) ? std::move(result.rows) : emptyRowsOf(key);
        // Points are ready before either signal below is emitted, so a view reacting to one reads
        // the new answer.
        points_ = chartPointsOf(rows_);
        if (loadFailed_ != result.failed) {
            loadFailed_ = result.failed;
            emit loadFailedChanged();
        }
        emit pointsChanged();
    }
    setLoading(false);
}

void ExecuteChartsController::setSelectedPreset(const QString &key)
{
    if (selectedPreset_ == key)
        return;
    selectedPreset_ = key;
    emit selectedPresetChanged();
}

void ExecuteChartsController::setRangePending(bool pending)
{
    if (isRangePending_ == pending)
        return;
    isRangePending_ = pending;
    emit isRangePendingChanged();
}

QVariantList ExecuteChartsController::presetsForView() const
{
    QVariantList presets;
    for (const auto &preset : chartPresets())
        presets.append(QVariantMap{{QStringLiteral("key"), preset.key}, {QStringLiteral("text"), trKey(preset.textKey)}});
    return presets;
}

QVariantMap ExecuteChartsController::barTooltip(int index) const
{
    if (index < 0 || index >= points_.size())
        return {};
    const ChartData &point = points_.at(index);
    // Quantities are shown as whole numbers, halves rounded away from zero: 2.5 reads "3". A point
    // without a quantity reads "-".
    const QString quantity = point.quantity ? QString::number(std::llround(*point.quantity)) : QStringLiteral("-");
    return {{QStringLiteral("title"), point.label},
            {QStringLiteral("text"), trParams(QStringLiteral("chart_bar_tooltip"),
                                                      {{QStringLiteral("qty"), quantity},
                                                       {QStringLiteral("total"), chartAmountText(point.total)}})}};
}

QVariantMap ExecuteChartsController::pointTooltip(int index) const
{
    if (index < 0 || index >= points_.size())
        return {};
    const ChartData &point = points_.at(index);
    return {{QStringLiteral("title"), point.label}, {QStringLiteral("text"), chartAmountText(point.total)}};
}

} // namespace orvek
