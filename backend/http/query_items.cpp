/*
 * Turns an encoded query string into its key and value pairs and looks up the first value under a
 * key.
 */
#include "backend/http/query_items.h"
#include "json/hex_digit.h"

namespace orvek::backend {

namespace query_items_detail {

// A "%" not followed by two hex digits stays as it is.
std::string formDecoded(const char *begin, const char *end)
{
    std::string out;
    out.reserve(size_t(end - begin));
    for (const char *p = begin; p < end; ++p) {
        if (*p == '+') {
            // Needs both digits before the end, so a trailing "%4" is copied as it stands.
            out += ' ';
        } else if (*p == '%' && end - p >= 3 && hexDigitValue(p[1]) >= 0 && hexDigitValue(p[2]) >= 0) {
            // "%2B" gives 2 * 16 + 11 = 43, a plus sign; skipping the two digits keeps it from
            // being read again.
            out += char(hexDigitValue(p[1]) * 16 + hexDigitValue(p[2]));
            p += 2;
        } else {
            out += *p;
        }
    }
    return out;
}

} // namespace query_items_detail

QueryItems decodeQuery(const QByteArray &encoded)
{
    QueryItems items;
    const char *p = encoded.constData();
    const char *end = p + encoded.size();
    while (p < end) {
        const char *itemEnd = p;
        while (itemEnd < end && *itemEnd != '&')
            ++itemEnd;
        // Empty items are dropped: "a=1&&b" gives ("a", "1") and ("b", "").
        if (itemEnd > p) {
            const char *equals = p;
            while (equals < itemEnd && *equals != '=')
                ++equals;
            // The value starts after the first "=", so "a=b=c" gives the value "b=c", and "=x"
            // gives an empty key.
            items.emplace_back(query_items_detail::formDecoded(p, equals),
                               equals < itemEnd ? query_items_detail::formDecoded(equals + 1, itemEnd) : std::string());
        }
        p = itemEnd + 1;
    }
    return items;
}

std::string queryValue(const QueryItems &items, std::string_view key)
{
    for (const auto &[k, v] : items)
        if (k == key)
            return v;
    return {};
}

} // namespace orvek::backend
