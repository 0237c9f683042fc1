/*
 * Finds a reply header by name, ignoring case; the first match wins, and a missing header gives an
 * empty array.
 */
#include "platform/backend_client/http_exchange.h"

namespace orvek {

QByteArray HttpReply::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

} // namespace orvek
