#pragma once

#include "backend/http/http_types.h"

#include <optional>
#include <string>

namespace orvek::backend::rest {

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

} // namespace orvek::backend::rest
