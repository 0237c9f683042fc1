#pragma once

#include "reports/models/report_table.h"

#include <QByteArray>
#include <QSet>
#include <string_view>

namespace orvek {

// Which columns of a report's CSV are written bare, and which hold its totals.
struct CsvColumns
{
    explicit CsvColumns(const QString &key);

    QStringList headers;
    QSet<int> numeric;
    int totalColumn;
    int taxColumn;
};

// A report as CSV text (UTF-8, no byte-order mark, every line ending in a line
// feed): the headers, one line per row, and a totals line when the report has a
// total or tax column. Written a slice of rows at a time, so a long report leaves
// the event loop room between slices.
class ReportCsvWriter
{
public:
    explicit ReportCsvWriter(ReportTable table);

    // Writes up to `rows` more rows (the totals after the last); true once finished.
    bool writeSome(qsizetype rows);
    bool finished() const { return finished_; }
    const QByteArray &text() const { return text_; }

    // A text cell: in double quotes, inner quotes doubled; a cell a spreadsheet
    // would run as a formula (=, +, -, @, tab, carriage return first) starts with '.
    static QByteArray quoted(const QString &cell);
    // The same of a cell's UTF-8 text, added to `out`.
    static void appendQuoted(QByteArray &out, std::string_view cell);

    // The pieces of the text, for writers that make the rows' cells their own way.
    static QByteArray headerLine(const CsvColumns &columns);
    // One row's line; the amounts its total and tax cells show are added to `sums`.
    static void appendLine(QByteArray &out, const QStringList &cells, const CsvColumns &columns, ReportSums &sums);
    // The totals line, when the report has a total or tax column.
    static void appendTotals(QByteArray &out, const CsvColumns &columns, const ReportSums &sums);

private:
    ReportTable table_;
    CsvColumns columns_;
    ReportSums sums_;
    qsizetype next_ = 0;
    bool finished_ = false;
    QByteArray text_;
};

} // namespace orvek
