#pragma once

#include "backend/http/http_types.h"

#include <optional>
#include <string>

namespace orvek::backend::rest {

struct ReadQuery;

// The request headers that shape a REST answer.
struct RequestOptions
{
    bool representation = false;   // Prefer: return=representation
    bool mergeDuplicates = false;  // Prefer: resolution=merge-duplicates
    bool ignoreDuplicates = false; // Prefer: resolution=ignore-duplicates
    bool countExact = false;       // Prefer: count=exact (planned/estimated count the same here)
    bool singular = false;         // Accept: application/vnd.pgrst.object+json
    std::optional<std::int64_t> rangeStart; // Range: 0-9
    std::optional<std::int64_t> rangeEnd;

    static RequestOptions from(const HttpRequest &request);
};

// A "Range" header pages the rows as limit and offset do; those in the query
// string win over it.
void pageByRange(ReadQuery &query, const RequestOptions &options);

// "0-24/100" for `count` rows from `offset` of `total` ("*" when not counted);
// "*/100" when there are none.
std::string contentRange(std::int64_t offset, size_t count, std::optional<std::int64_t> total);

} // namespace orvek::backend::rest
