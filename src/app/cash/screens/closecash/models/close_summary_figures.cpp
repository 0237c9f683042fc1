/*
 * Turns a cash sequence's summary into nested maps the screen can read. One pass over the lines
 * sends payment methods to a list and the first line named "total" to a separate entry. A missing
 * count or amount stays empty in the top figures but becomes zero in the lines.
 */
#include "cash/screens/closecash/models/close_summary_figures.h"

#include "cash/models/latest_open_sheet_model.h"

#include <QVariantList>
#include <utility>

namespace orvek {

namespace {

QVariant closeSummaryEntry(const std::optional<opensheet::Discounts> &entry)
{
    if (!entry)
        return {};
    // Count and amount are tested apart: an entry with a count of 3 and no amount keeps the 3
    // beside an empty value.
    return QVariantMap{{QStringLiteral("count"), entry->count ? QVariant(*entry->count) : QVariant()},
                       {QStringLiteral("amountCents"),
                        entry->amount ? QVariant(qint64(entry->amount->cents())) : QVariant()}};
}

bool isCloseSummaryTotalLine(const opensheet::ByMethod &line)
{
    // Only the method name is tested, so a line that has just a code counts as a payment method.
    return line.method && line.method->compare(QLatin1String("total"), Qt::CaseInsensitive) == 0;
}

QVariantMap closeSummaryLine(const opensheet::ByMethod &line)
{
    QString name = line.method.value_or(QString());
    if (name.isEmpty())
        name = line.code.value_or(QString());
    // Only an absent sales amount falls back to the expected one: sales of 0 with 500 cents
    // expected gives 0.
    const Money amount = line.salesAmount ? *line.salesAmount : line.expected.value_or(Money());
    return {{QStringLiteral("name"), name.isEmpty() ? QStringLiteral("-") : name},
            {QStringLiteral("count"), line.salesCount.value_or(0)},
            {QStringLiteral("amountCents"), qint64(amount.cents())}};
}

} // namespace

QVariantMap closeSummaryFigures(const LatestOpenSheetModel &summary)
{
    const opensheet::Totals totals = summary.totals.value_or(opensheet::Totals{});
    QVariantList methods;
    QVariantMap total = closeSummaryLine(opensheet::ByMethod{});
    bool totalSeen = false;
    for (const opensheet::ByMethod &line : summary.byMethod) {
        // The exchange returns the old flag, so a second total line neither replaces the first nor
        // joins the methods.
        if (!isCloseSummaryTotalLine(line))
            methods.append(closeSummaryLine(line));
        else if (!std::exchange(totalSeen, true))
            total = closeSummaryLine(line);
    }
    return {{QStringLiteral("totals"), QVariantMap{{QStringLiteral("sales"), closeSummaryEntry(totals.sales)},
                                                   {QStringLiteral("refunds"), closeSummaryEntry(totals.refunds)},
                                                   {QStringLiteral("discounts"), closeSummaryEntry(totals.discounts)},
                                                   {QStringLiteral("taxes"), closeSummaryEntry(totals.taxes)}}},
            {QStringLiteral("methods"), methods},
            {QStringLiteral("total"), total}};
}

} // namespace orvek
