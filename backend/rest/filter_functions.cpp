/*
 * Gives SQLite the JSON containment, text search and regular expression tests that filters need.
 * SQLite calls each function once per row with the stored value and the filter's operand. The
 * operand is parsed or compiled on the first row and then kept in SQLite's auxiliary data, so
 * later rows pay only for their own value. Patterns are checked separately, before a query runs,
 * because the row function does not report a bad one.
 */
#include "backend/rest/filter_functions.h"

#include "backend/http/api_error.h"
#include "backend/rest/json_containment.h"
#include "backend/rest/text_search.h"
#include "printing/json_limits.h"

#include <QRegularExpression>

#include <sqlite3.h>

#include <optional>

namespace orvek::backend::rest {

namespace filter_functions_detail {

using Json = nlohmann::ordered_json;

std::string textOf(sqlite3_value *value)
{
    // The text is fetched before its length because this call may convert the value, and the byte
    // count must be that of the converted text. Using the count also keeps any NUL bytes inside
    // the value.
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_value_text(value));
    return bytes ? std::string(bytes, size_t(sqlite3_value_bytes(value))) : std::string();
}

bool anyNull(int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return true;
    return false;
}

// A value prepared once per statement from the filter's operand (a bound
// parameter, the same on every row), kept by SQLite between rows.
template <typename T, typename Make>
const T *cached(sqlite3_context *context, int argument, Make make)
{
    if (auto *kept = static_cast<T *>(sqlite3_get_auxdata(context, argument)))
        return kept;
    thread_local std::optional<T> latest;
    // SQLite may discard auxiliary data at once, even during sqlite3_set_auxdata, so the caller
    // gets a pointer to this thread's copy and not to the one handed over. That copy stays valid
    // until the next miss in the same instantiation on this thread.
    latest.emplace(make());
    // SQLite owns the heap copy from here on and frees it through the deleter.
    sqlite3_set_auxdata(context, argument, new T(*latest), [](void *p) { delete static_cast<T *>(p); });
    return &*latest;
}

// Stored values that are not JSON, or nested too deeply, match nothing.
std::optional<Json> jsonArgument(sqlite3_value *value)
{
    try {
        Json parsed = json_limits::parse(textOf(value));
        if (parsed.is_discarded())
            return std::nullopt;
        return parsed;
    } catch (const json_limits::TooDeep &) {
        return std::nullopt;
    }
}

// The arguments are swapped: value <@ operand is operand @> value.
bool containedBy(const Json &value, const Json &operand) { return jsonContains(operand, value); }

// (column value, filter operand): the operand is parsed once per statement.
template <bool (*Test)(const Json &, const Json &)>
void jsonPredicate(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv)) {
        sqlite3_result_null(context);
        return;
    }
    // The optional itself is cached, so an operand that failed to parse is remembered too and not
    // parsed again on each row.
    const auto *operand = cached<std::optional<Json>>(context, 1, [&] { return jsonArgument(argv[1]); });
    const std::optional<Json> value = jsonArgument(argv[0]);
    // The result is NULL and not 0 so that a negated filter does not match such a row either: NOT
    // NULL is still NULL.
    if (!value || !*operand) {
        sqlite3_result_null(context);
        return;
    }
    sqlite3_result_int(context, Test(*value, **operand) ? 1 : 0);
}

void textSearch(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv)) {
        sqlite3_result_null(context);
        return;
    }
    // An exception must not unwind through SQLite's C code, so it is turned into an SQL error
    // here.
    try {
        const auto *query = cached<TextQuery>(context, 2, [&] {
            return TextQuery::parse(TextSearchMode(sqlite3_value_int(argv[1])), textOf(argv[2]));
        });
        sqlite3_result_int(context, query->matches(textOf(argv[0])) ? 1 : 0);
    } catch (const std::exception &error) {
        sqlite3_result_error(context, error.what(), -1);
    }
}

QRegularExpression compiled(const std::string &pattern, bool caseInsensitive)
{
    // With this option \w, \d and \b follow Unicode, so accented letters count as word characters.
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (caseInsensitive)
        options |= QRegularExpression::CaseInsensitiveOption;
    QRegularExpression expression(QString::fromUtf8(pattern.data(), qsizetype(pattern.size())), options);
    expression.optimize();
    return expression;
}

void regexMatch(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv)) {
        sqlite3_result_null(context);
        return;
    }
    const auto *expression = cached<QRegularExpression>(context, 1, [&] {
        return compiled(textOf(argv[1]), sqlite3_value_int(argv[2]) != 0);
    });
    const std::string value = textOf(argv[0]);
    const QString subject = QString::fromUtf8(value.data(), qsizetype(value.size()));
    // An invalid pattern or an overlong value is simply no match here. FilterSql::comparison calls
    // checkRegexPattern first, so the client hears about a bad pattern.
    const bool found = expression->isValid() && subject.size() <= kMaxRegexSubject
                       && expression->match(subject).hasMatch();
    sqlite3_result_int(context, found ? 1 : 0);
}

void add(sqlite3 *db, const char *name, int arguments, void (*function)(sqlite3_context *, int, sqlite3_value **))
{
    sqlite3_create_function_v2(db, name, arguments, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, function, nullptr,
                               nullptr, nullptr);
}

} // namespace filter_functions_detail

void registerFilterFunctions(sqlite3 *db)
{
    using namespace filter_functions_detail;
    add(db, "orvek_json_contains", 2, jsonPredicate<jsonContains>);
    add(db, "orvek_json_contained", 2, jsonPredicate<containedBy>);
    add(db, "orvek_json_overlaps", 2, jsonPredicate<jsonOverlaps>);
    add(db, "orvek_text_search", 3, textSearch);
    add(db, "orvek_match", 3, regexMatch);
}

void checkRegexPattern(const std::string &pattern)
{
    if (pattern.size() > size_t(kMaxRegexPattern))
        throw ApiError(400, "2201B", "invalid regular expression: longer than "
                                         + std::to_string(kMaxRegexPattern) + " characters");
    // Case sensitivity does not change whether a pattern compiles, so this one check serves both
    // match and imatch.
    const QRegularExpression expression = filter_functions_detail::compiled(pattern, false);
    if (!expression.isValid())
        throw ApiError(400, "2201B", "invalid regular expression: " + expression.errorString().toStdString());
}

} // namespace orvek::backend::rest
