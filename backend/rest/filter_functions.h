#pragma once

#include <string>

struct sqlite3;

namespace orvek::backend::rest {

// The SQL functions behind the filters SQLite has no operator for; every
// connection the REST layer queries through registers them once:
//   orvek_json_contains(value, operand)   jsonb value @> operand (JSON texts)
//   orvek_json_contained(value, operand)  value <@ operand
//   orvek_json_overlaps(value, operand)   value && operand
//   orvek_text_search(doc, mode, q) the text-search approximation (TextSearchMode)
//   orvek_match(value, pattern, ci) a regular expression found in the value
// A NULL argument gives NULL, as the Postgres operators do.
void registerFilterFunctions(sqlite3 *db);

// Regular expressions from a URL run with bounds: a pattern longer than this
// is refused, and values longer than kMaxRegexSubject characters never match.
// The engine (PCRE2) also stops a single match after a fixed amount of
// backtracking, so no pattern can hold the server for long.
inline constexpr int kMaxRegexPattern = 1000;
inline constexpr int kMaxRegexSubject = 10000;

// Throws ApiError (400, 2201B) for a pattern that is too long or does not compile.
void checkRegexPattern(const std::string &pattern);

} // namespace orvek::backend::rest
