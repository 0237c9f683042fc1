/*
 * Reads the backend's purge answer leniently and words it for the screen. fromJson fills a
 * PurgeAnswer from the JSON, and the three text functions build translated lines from it: a
 * preview before the purge, a reason when nothing can go, and a result afterwards. They share
 * small helpers for the counts, the period and the kept bills, so a given figure is formatted
 * alike wherever it appears.
 */
#include "sales/screens/delete_transactions/models/purge_answer.h"

#include "core/translations/app_translations.h"
#include "core/utils/date_time_utils.h"
#include "json/ordered_json.h"

#include <QStringList>

namespace orvek {

namespace {

// A missing key, a value that is not a string and a text that does not parse as an ISO date all
// come back as no bound, so the period is then worded as if that side were open.
std::optional<QDateTime> purgeBoundOf(const nlohmann::ordered_json &answer, const char *key)
{
    const auto value = answer.find(key);
    if (value == answer.end() || !value->is_string())
        return std::nullopt;
    const QDateTime instant = QDateTime::fromString(QString::fromStdString(value->get<std::string>()), Qt::ISODateWithMs);
    return instant.isValid() ? std::optional<QDateTime>(instant) : std::nullopt;
}

// A count that is missing or not a JSON integer reads as 0; 3.0 or "3" would also give 0.
qint64 purgeCountOf(const nlohmann::ordered_json &answer, const char *key)
{
    const auto value = answer.find(key);
    return value != answer.end() && value->is_number_integer() ? value->get<qint64>() : 0;
}

QString purgeCountText(qint64 count)
{
    return shownFigure(QString::number(count));
}

// The dates the bills were chosen by, on the store's calendar: the bounds are the
// starts of the chosen days there.
QString purgePeriodText(const PurgeAnswer &answer)
{
    // The two-sided case has to come first, since an answer with both bounds would also pass
    // either single test below.
    if (answer.from && answer.to)
        return trParams(QStringLiteral("purge_between_line"),
                        {{QStringLiteral("from"), formatStoreDate(*answer.from)},
                         {QStringLiteral("to"), formatStoreDate(*answer.to)}});
    if (answer.to)
        return trParams(QStringLiteral("purge_before_line"), {{QStringLiteral("date"), formatStoreDate(*answer.to)}});
    if (answer.from)
        return trParams(QStringLiteral("purge_from_line"), {{QStringLiteral("date"), formatStoreDate(*answer.from)}});
    return trKey(QStringLiteral("purge_all_line"));
}

QString purgeKeptText(const PurgeAnswer &answer)
{
    return trParams(QStringLiteral("purge_kept_line"), {{QStringLiteral("count"), purgeCountText(answer.keptOpenSequence)}});
}

} // namespace

std::optional<PurgeAnswer> PurgeAnswer::fromJson(const nlohmann::ordered_json &answer)
{
    // Every non-object answer gives nothing, not only null; an empty object still gives an answer
    // with zero bills and no bounds.
    if (!answer.is_object())
        return std::nullopt;
    PurgeAnswer parsed;
    parsed.bills = purgeCountOf(answer, "bills");
    parsed.keptOpenSequence = purgeCountOf(answer, "kept_open_sequence");
    parsed.from = purgeBoundOf(answer, "from");
    parsed.to = purgeBoundOf(answer, "to");
    return parsed;
}

QString purgePreviewText(const PurgeAnswer &preview)
{
    QStringList lines{trParams(QStringLiteral("purge_count_line"), {{QStringLiteral("count"), purgeCountText(preview.bills)}}),
                      purgePeriodText(preview)};
    if (preview.keptOpenSequence > 0)
        lines.append(purgeKeptText(preview));
    return lines.join(QLatin1Char('\n'));
}

QString nothingToPurgeText(const PurgeAnswer &preview)
{
    if (preview.keptOpenSequence > 0)
        return trParams(QStringLiteral("purge_nothing_open_sequence"),
                        {{QStringLiteral("count"), purgeCountText(preview.keptOpenSequence)}})
               + QLatin1Char('\n') + purgePeriodText(preview);
    return trKey(QStringLiteral("purge_nothing_in_range")) + QLatin1Char('\n') + purgePeriodText(preview);
}

QString purgedText(const PurgeAnswer &purged)
{
    QString text = trParams(QStringLiteral("purge_deleted"), {{QStringLiteral("count"), purgeCountText(purged.bills)}});
    if (purged.keptOpenSequence > 0)
        text += QLatin1Char('\n') + purgeKeptText(purged);
    return text;
}

} // namespace orvek
