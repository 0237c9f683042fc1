/*
 * Turns the JSON text of a sales log answer into CSV bytes without building a tree of it.
 * salesLogCsv cuts the array into runs and hands each to writeLogRun, on a thread of its own
 * except for the first. There a LogRowScanner yields rows as views into the answer, and
 * LogCsvLines writes them, directly when the values have a common form and through a SalesLog
 * record otherwise. Each run fills its own LogCsvPart, and the parts are joined in order once the
 * threads have ended. The answer's text must stay alive and unchanged throughout.
 */
#include "reports/screens/execute_report/controllers/sales_log_csv.h"

#include "core/utils/date_time_utils.h"
#include "core/utils/json_fields.h"
#include "json/array_runs.h"
#include "reports/screens/execute_report/controllers/report_csv.h"


#include <algorithm>
#include <array>
#include <charconv>
#include <exception>
#include <thread>

namespace orvek {

namespace sales_log_csv {

// The keys of a log row, in the order of its CSV columns.
enum class LogKey : std::uint8_t { date, billNo, customer, type, tax, total, other };
// Leaves out other, so a LogKey below this count is also an index into names and LogRow::fields. A
// new key goes before other, and this count and the names change with it.
constexpr std::size_t kLogKeys = 6;

LogKey logKeyNamed(std::string_view name)
{
    // In the order of LogKey, since the index found is cast to it: "tax" at index 4 gives
    // LogKey::tax.
    static constexpr std::array<std::string_view, kLogKeys> names = {"date_local", "bill_no", "customer_name",
                                                                     "transaction_type", "tax", "total"};
    for (std::size_t i = 0; i < kLogKeys; ++i)
        if (names[i] == name)
            return static_cast<LogKey>(i);
    // The value of such a key is still scanned, then dropped.
    return LogKey::other;
}

// A value as it stands in the text.
struct LogToken
{
    // absent is a key the row does not have, null one written as null; the writer takes both as no
    // value.
    enum class Kind : std::uint8_t { absent, null, string, number, boolean };
    Kind kind = Kind::absent;
    // A view into the answer, not a copy; it stays empty for null, true and false.
    std::string_view text; // a string between its quotes, a number as written
    bool plain = true;     // a string of ASCII without escapes: its text is its value
    bool integral = true;  // a number without fraction or exponent
    // How often the row has had this key so far; 2 or more makes the row odd.
    int seen = 0;
};

struct LogRow
{
    std::array<LogToken, kLogKeys> fields;
    // Kept so that the JSON reader can be given the whole row again.
    std::string_view text; // from '{' to '}'
    bool odd = false;      // read through the JSON reader: the fast reading might differ
};

// Flat JSON objects, one after another with commas between: a run of the log's
// rows. Anything else (a nested value, text that is not JSON) stops the scan.
class LogRowScanner
{
public:
    explicit LogRowScanner(std::string_view text) : text_(text) {}

    // The next row; false at the end of the run (done() then says whether all of it read).
    bool next(LogRow &row)
    {
        skipBlanks();
        // The end is a success only where no row is owed. An empty text, or one that ends in a
        // comma, leaves expectRow_ true, so read() fails on it and done() stays false.
        if (at_ == text_.size() && !expectRow_) {
            done_ = true;
            return false;
        }
        if (!read(row))
            return false;
        skipBlanks();
        expectRow_ = at_ < text_.size();
        // Only a comma may follow a row; it is stepped over here, so the next call starts at a
        // row.
        if (expectRow_ && text_[at_++] != ',')
            return false;
        return true;
    }
    bool done() const { return done_; }

private:
    // Reads one object and leaves at_ just past its '}'. On false, at_ and row are left half way,
    // so the scan cannot be resumed.
    bool read(LogRow &row)
    {
        row = LogRow();
        const std::size_t start = at_;
        if (!take('{'))
            return false;
        skipBlanks();
        // An empty object is a row whose fields are all absent; the loop below could not take it,
        // as it requires a key.
        if (take('}')) {
            row.text = text_.substr(start, at_ - start);
            return true;
        }
        for (;;) {
            skipBlanks();
            std::string_view key;
            bool plainKey = true;
            if (!take('"') || !string(key, plainKey))
                return false;
            skipBlanks();
            if (!take(':'))
                return false;
            skipBlanks();
            LogToken value;
            if (!token(value))
                return false;
            if (!plainKey) {
                row.odd = true;
            } else if (const LogKey name = logKeyNamed(key); name != LogKey::other) {
                LogToken &field = row.fields[static_cast<std::size_t>(name)];
                // A repeated key replaces the earlier value but makes the row odd, so the JSON
                // reader decides which of them counts.
                value.seen = field.seen + 1;
                field = value;
                row.odd = row.odd || value.seen > 1;
            }
            skipBlanks();
            if (take('}'))
                break;
            if (!take(','))
                return false;
        }
        row.text = text_.substr(start, at_ - start);
        return true;
    }

    bool token(LogToken &value)
    {
        if (at_ == text_.size())
            return false;
        const char c = text_[at_];
        if (c == '"') {
            ++at_;
            value.kind = LogToken::Kind::string;
            return string(value.text, value.plain);
        }
        if (c == '-' || (c >= '0' && c <= '9')) {
            value.kind = LogToken::Kind::number;
            return number(value.text, value.integral);
        }
        for (const auto &[word, kind] : {std::pair<std::string_view, LogToken::Kind>{"null", LogToken::Kind::null},
                                         {"true", LogToken::Kind::boolean},
                                         {"false", LogToken::Kind::boolean}}) {
            // What follows the word is not looked at: "nullx" passes here and fails in read(),
            // which needs a comma or '}' next.
            if (text_.substr(at_, word.size()) == word) {
                at_ += word.size();
                value.kind = kind;
                return true;
            }
        }
        return false; // a nested value, or no JSON
    }

    // After the opening quote: up to and past the closing one.
    bool string(std::string_view &content, bool &plain)
    {
        const std::size_t start = at_;
        for (; at_ < text_.size(); ++at_) {
            const auto c = static_cast<unsigned char>(text_[at_]);
            if (c == '"') {
                content = text_.substr(start, at_ - start);
                ++at_;
                return true;
            }
            // JSON allows no raw control character inside a string.
            if (c < 0x20)
                return false;
            if (c == '\\') {
                plain = false;
                // Steps onto the escaped character, and the loop then steps past it, so an escaped
                // quote does not end the string. Whether the escape is a valid one is not checked
                // here.
                ++at_;
            } else if (c >= 0x80) {
                plain = false;
            }
        }
        return false;
    }

    // JSON's number grammar: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
    bool number(std::string_view &written, bool &integral)
    {
        const std::size_t start = at_;
        const auto digits = [this] {
            const std::size_t from = at_;
            while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9')
                ++at_;
            return at_ - from;
        };
        take('-');
        // A leading zero stands alone: of "012" only the 0 is taken, and read() then fails on the
        // 1.
        if (take('0')) {
        } else if (digits() == 0) {
            return false;
        }
        if (take('.')) {
            integral = false;
            if (digits() == 0)
                return false;
        }
        if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
            ++at_;
            // An exponent rules out the integer reading even where the value is whole, as in 1e3.
            integral = false;
            if (!take('+'))
                take('-');
            if (digits() == 0)
                return false;
        }
        written = text_.substr(start, at_ - start);
        return true;
    }

    bool take(char c)
    {
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    void skipBlanks()
    {
        while (at_ < text_.size() && isJsonBlank(text_[at_]))
            ++at_;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    bool expectRow_ = true;
    bool done_ = false;
};

// The caller must have checked that at + count lies within the text. No sign is accepted, so -1
// can only mean that a character was not a digit.
int logDigits(std::string_view text, std::size_t at, std::size_t count)
{
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// The instant of "2026-03-05T10:00:00+05:30" (the form the backend writes, with
// or without milliseconds, "Z" for UTC), read digit by digit; any other form, or
// a field out of its range, is left to the ISO reader the rows use.
std::optional<qint64> logInstant(std::string_view text)
{
    // The shortest form has 20 characters, 19 up to the seconds and a Z, so the fixed positions
    // read below exist.
    if (text.size() < 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':')
        return std::nullopt;
    const int year = logDigits(text, 0, 4), month = logDigits(text, 5, 2), day = logDigits(text, 8, 2),
              hour = logDigits(text, 11, 2), minute = logDigits(text, 14, 2), second = logDigits(text, 17, 2);
    // The lower limit of the year also catches the -1 of logDigits, and QDate::isValid refuses a
    // month or day of -1.
    if (year < 1000 || !QDate::isValid(year, month, day) || hour < 0 || hour > 23 || minute < 0 || minute > 59
        || second < 0 || second > 59)
        return std::nullopt;
    std::size_t at = 19;
    int millisecond = 0;
    if (text[at] == '.') {
        // Exactly three digits are read. ".5Z" is too short, and ".123456Z" leaves "456Z", which
        // is no zone, so both go to the ISO reader.
        if (text.size() < at + 4 || (millisecond = logDigits(text, at + 1, 3)) < 0)
            return std::nullopt;
        at += 4;
    }
    const std::string_view zone = text.substr(at);
    int offsetMinutes = 0;
    if (zone != "Z") {
        if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || zone[3] != ':')
            return std::nullopt;
        const int hours = logDigits(zone, 1, 2), minutes = logDigits(zone, 4, 2);
        if (hours < 0 || hours > 14 || minutes < 0 || minutes > 59)
            return std::nullopt;
        offsetMinutes = (zone[0] == '-' ? -1 : 1) * (hours * 60 + minutes);
    }
    const qint64 days = QDate(year, month, day).toJulianDay() - QDate(1970, 1, 1).toJulianDay();
    // The offset is subtracted to reach UTC. For 2026-03-05T10:00:00+05:30, days is 20517 and the
    // minutes of the day are 600 - 330 = 270, which is 04:30 UTC; the result is 1772685000000.
    return ((days * 24 + hour) * 60 + minute - offsetMinutes) * 60'000 + qint64(second) * 1000 + millisecond;
}

// One run of rows written as CSV lines, with the amounts of its Tax and Total cells.
struct LogCsvPart
{
    QByteArray text;
    ReportSums sums;
    // Carried out of the writer in here, since an exception that leaves a thread's function ends
    // the process.
    std::exception_ptr failure;
    bool plain = true; // every row was where a row belongs
};

// Appends rows to one LogCsvPart and adds their amounts to its sums. It refers to the columns and
// the part, which must outlive it, and reuses its buffers from row to row, so one object serves
// one thread.
class LogCsvLines
{
public:
    LogCsvLines(std::shared_ptr<const StoreDateFormatter> formats, const CsvColumns &columns, LogCsvPart &out)
        : formats_(std::move(formats)), dates_(*formats_), columns_(columns), out_(out)
    {
    }

    void write(const LogRow &row)
    {
        // This relies on writeFast adding nothing when it returns false; otherwise part of the row
        // would stand in the text twice.
        if (row.odd || !writeFast(row))
            writeRead(row);
    }

private:
    using Kind = LogToken::Kind;

    const LogToken &field(const LogRow &row, LogKey key) const { return row.fields[static_cast<std::size_t>(key)]; }

    static bool absent(const LogToken &token) { return token.kind == Kind::absent || token.kind == Kind::null; }

    // Each cell as the record and its export cells would make it, for the common
    // forms of each value; false (nothing written) for any other, which the row's
    // record then writes.
    bool writeFast(const LogRow &row)
    {
        const LogToken &date = field(row, LogKey::date);
        std::optional<qint64> instant;
        std::optional<QDateTime> when; // a form read by the ISO reader
        if (date.kind == Kind::string && date.plain) {
            instant = logInstant(date.text);
            // A date in another form keeps the row on the fast path; only the reading of the date
            // is slower.
            if (!instant)
                when = jsonfield::parseDateTime(std::string(date.text), "date_local");
        } else if (!absent(date)) {
            return false;
        }

        const LogToken &bill = field(row, LogKey::billNo);
        std::optional<qint64> billNo;
        if (bill.kind == Kind::number) {
            qint64 value = 0;
            const char *end = bill.text.data() + bill.text.size();
            // Only a whole number that fits a qint64 is taken. 12.0 is not integral and a number
            // too long is out of range, so either sends the row to its record.
            const auto read = bill.integral ? std::from_chars(bill.text.data(), end, value)
                                            : std::from_chars_result{bill.text.data(), std::errc::invalid_argument};
            if (read.ec != std::errc() || read.ptr != end)
                return false;
            billNo = value;
        } else if (bill.kind == Kind::string) {
            return false;
        }

        // Tax at 0, total at 1. An amount that is absent or null is passed on as 0, unlike a
        // missing bill number, whose cell is empty.
        std::array<std::optional<Money>, 2> amounts;
        for (const LogKey key : {LogKey::tax, LogKey::total}) {
            const LogToken &amount = field(row, key);
            double value = 0;
            if (amount.kind == Kind::number) {
                const char *end = amount.text.data() + amount.text.size();
                const auto read = std::from_chars(amount.text.data(), end, value);
                if (read.ec != std::errc() || read.ptr != end)
                    return false;
            } else if (amount.kind == Kind::string) {
                return false;
            }
            amounts[key == LogKey::tax ? 0 : 1] = Money::fromDouble(value);
            if (!amounts[key == LogKey::tax ? 0 : 1])
                return false;
        }

        // Customer at 0, type at 1. These are views into the answer or into unescaped_, good until
        // the next row is written.
        std::array<std::string_view, 2> texts;
        for (const LogKey key : {LogKey::customer, LogKey::type}) {
            const LogToken &value = field(row, key);
            const std::size_t at = key == LogKey::customer ? 0 : 1;
            if (value.kind == Kind::string) {
                if (value.plain) {
                    texts[at] = value.text;
                } else {
                    // Escapes and UTF-8 as the JSON reader reads them (it refuses broken ones).
                    const char *quoted = value.text.data() - 1;
                    // The view leaves out its quotes, which stand right around it in the answer.
                    // One byte more on each side therefore gives a whole JSON string, hence the
                    // length plus 2.
                    unescaped_[at] = Json::parse(quoted, quoted + value.text.size() + 2).get<std::string>();
                    texts[at] = unescaped_[at];
                }
            } else if (!absent(value)) {
                return false;
            }
        }

        // The checks are done and output starts only here, which is what keeps a refused row out
        // of the text.
        QByteArray &out = out_.text;
        if (instant) {
            ReportCsvWriter::appendQuoted(out, dates_.utf8(*instant));
        } else {
            const QByteArray shown = when ? formats_->dateTime(*when).toUtf8() : QByteArray();
            ReportCsvWriter::appendQuoted(out, std::string_view(shown.constData(), std::size_t(shown.size())));
        }
        out += ',';
        // The longest qint64 takes 20 characters with its sign. Without a bill number, written
        // equals digits and the quoted cell is empty.
        char digits[24];
        const auto written = billNo ? std::to_chars(digits, digits + sizeof digits, *billNo).ptr : digits;
        ReportCsvWriter::appendQuoted(out, std::string_view(digits, std::size_t(written - digits)));
        for (const std::string_view text : texts) {
            out += ',';
            ReportCsvWriter::appendQuoted(out, text);
        }
        for (const auto &amount : amounts) {
            out += ',';
            out += amount->text();
        }
        out += '\n';
        // Both amounts are set by now, as the loop that reads them returns false otherwise.
        out_.sums.tax += *amounts[0];
        out_.sums.total += *amounts[1];
        return true;
    }

    // Parses the row again and makes a one-row table of it, so its cells come from the record. The
    // sums are passed along because this path does not add to them itself. An exception thrown
    // here ends the run in writeLogRun.
    void writeRead(const LogRow &row)
    {
        const SalesLog record = SalesLog::fromJson(Json::parse(row.text.begin(), row.text.end()));
        const ReportTable table(QStringLiteral("sales_log"), QList<SalesLog>{record}, formats_);
        ReportCsvWriter::appendLine(out_.text, table.exportCells(0), columns_, out_.sums);
    }

    // Must stay declared before dates_, which is built from it: members are initialised in the
    // order of declaration.
    std::shared_ptr<const StoreDateFormatter> formats_;
    StoreDateTimeTexts dates_;
    std::array<std::string, 2> unescaped_; // the texts of escaped values, kept for their row
    const CsvColumns &columns_;
    LogCsvPart &out_;
};

// Writes one run, on a thread of its own or on the caller's. Results and failures are reported
// through out alone, which no other writer touches.
void writeLogRun(std::string_view rows, std::size_t count, std::shared_ptr<const StoreDateFormatter> formats,
                 const CsvColumns &columns, LogCsvPart &out)
{
    try {
        // A line is about 70 bytes; the answer's row about 140.
        out.text.reserve(qsizetype(rows.size() / 2 + 1024));
        LogCsvLines lines(std::move(formats), columns, out);
        LogRowScanner scanner(rows);
        LogRow row;
        std::size_t written = 0;
        while (scanner.next(row)) {
            lines.write(row);
            ++written;
        }
        // Both are needed: done() shows that the text was read to its end, the count that it held
        // as many rows as the run was said to have.
        out.plain = scanner.done() && written == count;
    } catch (...) {
        out.failure = std::current_exception();
    }
}

} // namespace sales_log_csv

std::optional<QByteArray> salesLogCsv(std::string_view answer,
                                      const std::vector<std::shared_ptr<const StoreDateFormatter>> &formats)
{
    using namespace sales_log_csv;
    // A run needs a formatter of its own, so without one nothing can be written.
    if (formats.empty())
        return std::nullopt;
    const CsvColumns columns(QStringLiteral("sales_log"));
    QByteArray text = ReportCsvWriter::headerLine(columns);
    // "[]" and blanks: no rows, only the header and the totals.
    std::size_t first = 0;
    while (first < answer.size() && isJsonBlank(answer[first]))
        ++first;
    std::size_t last = answer.size();
    while (last > first && isJsonBlank(answer[last - 1]))
        --last;
    std::vector<JsonArrayRun> runs;
    if (answer.substr(first, last - first) != "[]") {
        constexpr std::size_t smallestPiece = 256 * 1024;
        // Sized to share the answer among the formatters, but not below 256 KiB. With 8
        // formatters, 10,000,000 bytes give a size of 1,250,001, while 1,000,000 bytes would give
        // 125,001 and take 262,144 instead.
        runs = jsonArrayRuns(answer, std::max(smallestPiece, answer.size() / formats.size() + 1));
        // Run i is written with formats[i], so there may not be more runs than formatters.
        if (runs.empty() || runs.size() > formats.size())
            return std::nullopt;
    }

    // Sized once, before the threads start: they hold references to its elements, which a resize
    // would break.
    std::vector<LogCsvPart> parts(runs.size());
    {
        // The threads are joined when this block closes, also if starting one of them throws. Only
        // after that may parts be read.
        std::vector<std::jthread> writers;
        for (std::size_t i = 1; i < runs.size(); ++i)
            writers.emplace_back(writeLogRun, runs[i].elements, runs[i].count, formats[i], std::cref(columns),
                                 std::ref(parts[i]));
        // The calling thread writes the first run itself instead of only waiting for the others.
        if (!runs.empty())
            writeLogRun(runs[0].elements, runs[0].count, formats[0], columns, parts[0]);
    }
    ReportSums sums;
    // The 128 bytes are room for the totals at the end.
    qsizetype size = text.size() + 128;
    for (const LogCsvPart &part : parts) {
        // One run that failed discards the text of all of them. The stored exception is not thrown
        // again; the caller only learns that there is no text.
        if (part.failure || !part.plain)
            return std::nullopt;
        sums.tax += part.sums.tax;
        sums.total += part.sums.total;
        size += part.text.size();
    }
    text.reserve(size);
    // In the order of the runs, whichever thread finished first, so the lines keep the order of
    // the answer.
    for (const LogCsvPart &part : parts)
        text += part.text;
    ReportCsvWriter::appendTotals(text, columns, sums);
    return text;
}

} // namespace orvek
