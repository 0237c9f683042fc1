#pragma once

#include "modules/execute_report/models/report_table.h"

#include <QByteArray>
#include <QSet>

namespace orvek {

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

private:
    void writeLine(const QStringList &cells);

    ReportTable table_;
    QSet<int> numeric_;
    int totalColumn_;
    int taxColumn_;
    ReportSums sums_;
    qsizetype next_ = 0;
    bool finished_ = false;
    QByteArray text_;
};

} // namespace orvek
