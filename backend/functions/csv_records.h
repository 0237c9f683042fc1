#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace orvek::backend::functions {

// A CSV text that cannot be read as records (a quoted field that never ends); `row`
// is the record it starts in, counted as CsvRecord::row counts.
class CsvError : public std::runtime_error
{
public:
    CsvError(int row, const std::string &problem) : std::runtime_error(problem), row(row) {}
    int row;
};

// The records of a comma-separated text as RFC 4180 writes them: fields in
// double quotes may hold commas, line breaks and doubled quotes; records end
// with CRLF, LF or a lone CR; a UTF-8 byte-order mark at the start is dropped.
// A record's `row` is its position in the file (the first record is row 1),
// so a message can name the row a spreadsheet shows, also when an earlier
// field spans lines.
struct CsvRecord
{
    int row = 0;
    std::vector<std::string> fields;

    // True when every field is empty: a blank line.
    bool isBlank() const;
};

std::vector<CsvRecord> parseCsvRecords(std::string_view text);

} // namespace orvek::backend::functions
