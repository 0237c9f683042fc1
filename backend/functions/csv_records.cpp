/*
 * Turns CSV text into records in one pass over its characters. `quoted` decides whether a comma or
 * line break is text or a separator, and two lambdas close the current field and record over
 * shared locals. The caller gets the records, or a CsvError when the text ends inside quotes.
 */
#include "backend/functions/csv_records.h"

#include <algorithm>

namespace orvek::backend::functions {

bool CsvRecord::isBlank() const
{
    return std::all_of(fields.begin(), fields.end(), [](const std::string &field) { return field.empty(); });
}

std::vector<CsvRecord> parseCsvRecords(std::string_view text)
{
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, byteOrderMark.size()) == byteOrderMark)
        text.remove_prefix(byteOrderMark.size());

    std::vector<CsvRecord> records;
    CsvRecord record{1, {}};
    std::string field;
    bool quoted = false;
    // Set by a quote or by text, and kept after the closing quote: a final "" still counts as a
    // field, and the quote in a"b is plain text.
    bool fieldStarted = false;
    int quoteOpenedAt = 0;
    int row = 1;

    const auto endField = [&] {
        record.fields.push_back(std::move(field));
        field.clear();
        fieldStarted = false;
    };
    const auto endRecord = [&] {
        // An empty line becomes a record with one empty field, so the row count stays in step and
        // isBlank() can tell it.
        endField();
        records.push_back(std::move(record));
        record = CsvRecord{++row, {}};
    };

    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c != '"') {
                field += c;
            } else if (i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else {
                quoted = false;
            }
            continue;
        }
        if (c == '"' && !fieldStarted) {
            quoted = true;
            fieldStarted = true;
            quoteOpenedAt = row;
        } else if (c == ',') {
            endField();
        } else if (c == '\r' || c == '\n') {
            // CRLF is one ending; taken as two it would add an empty record and shift the later
            // rows.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            endRecord();
        } else {
            // Text after a closing quote is kept as written, as spreadsheets do.
            field += c;
            fieldStarted = true;
        }
    }
    if (quoted)
        throw CsvError(quoteOpenedAt, "a quoted field has no closing quote");
    // A last record without a line break after it.
    if (fieldStarted || !field.empty() || !record.fields.empty())
        endRecord();
    return records;
}

} // namespace orvek::backend::functions
