/*
 * Turns the Prefer, Accept and Range headers into RequestOptions, carries a range over into a
 * read's paging and builds the range text of an answer. The options come from the request alone.
 * pageByRange needs a query whose own limit and offset are already parsed, since it looks at them
 * before writing its own.
 */
#include "backend/rest/prefer.h"
#include "backend/http/api_error.h"
#include "backend/rest/query.h"

#include <QRegularExpression>

namespace orvek::backend::rest {

RequestOptions RequestOptions::from(const HttpRequest &request)
{
    RequestOptions options;
    for (const QByteArray &rawPart : request.header("Prefer").split(',')) {
        const QByteArray part = rawPart.trimmed();
        if (part == "return=representation")
            options.representation = true;
        else if (part == "resolution=merge-duplicates")
            options.mergeDuplicates = true;
        else if (part == "resolution=ignore-duplicates")
            options.ignoreDuplicates = true;
        else if (part == "count=exact" || part == "count=planned" || part == "count=estimated")
            options.countExact = true;
    }
    options.singular = request.header("Accept").contains("application/vnd.pgrst.object+json");
    const QByteArray range = request.header("Range").trimmed();
    if (!range.isEmpty()) {
        // Takes "0-9", "items=0-9" and the open "5-". At most 15 digits keep toLongLong from
        // overflowing.
        static const QRegularExpression pattern("^(?:items=)?(\\d{1,15})-(\\d{0,15})$");
        const auto match = pattern.match(QString::fromLatin1(range));
        if (!match.hasMatch())
            throw ApiError(416, "PGRST103", "Requested range not satisfiable", range.toStdString());
        options.rangeStart = match.captured(1).toLongLong();
        if (!match.captured(2).isEmpty()) {
            options.rangeEnd = match.captured(2).toLongLong();
            if (*options.rangeEnd < *options.rangeStart)
                throw ApiError(416, "PGRST103", "Requested range not satisfiable", range.toStdString());
        }
    }
    return options;
}

void pageByRange(ReadQuery &query, const RequestOptions &options)
{
    // Either one in the query string drops the whole header, so a page never mixes both sources.
    if (!options.rangeStart || query.top.limit || query.top.offset)
        return;
    query.top.offset = *options.rangeStart;
    // Both ends are inclusive: 10-14 gives offset 10 and limit 5.
    if (options.rangeEnd)
        query.top.limit = *options.rangeEnd - *options.rangeStart + 1;
}

std::string contentRange(std::int64_t offset, size_t count, std::optional<std::int64_t> total)
{
    const std::string totalText = total ? std::to_string(*total) : "*";
    // Without rows the last position would fall before the first.
    if (count == 0)
        return "*/" + totalText;
    return std::to_string(offset) + "-" + std::to_string(offset + std::int64_t(count) - 1) + "/" + totalText;
}

} // namespace orvek::backend::rest
