#pragma once

#include <QByteArray>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvek::backend {

// A query string's items in order, keys and values decoded to bytes (UTF-8 as
// the client sent it).
using QueryItems = std::vector<std::pair<std::string, std::string>>;

// Decodes a query string the way form encoding writes it (and browsers'
// URLSearchParams, and most client libraries): "&" separates items, the first
// "=" splits key from value, "+" is a space and %XX a byte, so a literal plus
// arrives as %2B. The bytes are kept as they are, never passed through a text
// conversion that would replace characters such as U+FFFF: whatever a client
// stores it can find again by equality.
QueryItems decodeQuery(const QByteArray &encoded);

// The first value under the key; empty when absent.
std::string queryValue(const QueryItems &items, std::string_view key);

} // namespace orvek::backend
