#include "backend/rest/prefer.h"
#include "backend/http/api_error.h"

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

} // namespace orvek::backend::rest
