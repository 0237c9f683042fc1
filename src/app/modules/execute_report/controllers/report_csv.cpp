/*
 * Builds the CSV text in one growing buffer: the constructor writes the header line, and repeated
 * writeSome() calls add rows until the totals are in. Amounts are summed as their lines are
 * written, so the totals need no second pass. The text is complete once writeSome() has returned
 * true.
 */
#include "modules/execute_report/controllers/report_csv.h"

namespace orvek {

ReportCsvWriter::ReportCsvWriter(ReportTable table)
    : table_(std::move(table)), totalColumn_(ReportColumns::totalColumn(table_.headers())),
      taxColumn_(ReportColumns::taxColumn(table_.headers()))
{
    for (int column : ReportColumns::numericIndices(table_.key()))
        numeric_.insert(column);
    QByteArrayList headers;
    for (const QString &header : table_.headers())
        headers.append(quoted(header));
    text_ = headers.join(',') + '\n';
}

// The apostrophe goes inside the quotes: =1+1 becomes "'=1+1", and 5" pipe becomes "5"" pipe".
QByteArray ReportCsvWriter::quoted(const QString &cell)
{
    QString escaped = cell;
    escaped.replace(u'"', QStringLiteral("\"\""));
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    if (!escaped.isEmpty() && formulaStarts.contains(escaped.front()))
        escaped.prepend(u'\'');
    return '"' + escaped.toUtf8() + '"';
}

void ReportCsvWriter::writeLine(const QStringList &cells)
{
    QByteArrayList fields;
    for (int column = 0; column < cells.size(); ++column) {
        const QString &cell = cells.at(column);
        // Numeric cells go out without quotes or apostrophe, so -5.00 stays a number in a
        // spreadsheet instead of becoming text.
        if (!numeric_.contains(column)) {
            fields.append(quoted(cell));
            continue;
        }
        fields.append(cell.toUtf8());
        if (column == totalColumn_)
            sums_.total += moneyOfCell(cell);
        else if (column == taxColumn_)
            sums_.tax += moneyOfCell(cell);
    }
    text_ += fields.join(',') + '\n';
}

bool ReportCsvWriter::writeSome(qsizetype rows)
{
    if (finished_)
        return true;
    // Limited to the rows that are left, so the last slice may be shorter; next_ remembers where
    // the following call resumes.
    const qsizetype end = std::min(table_.rowCount(), next_ + rows);
    for (; next_ < end; ++next_)
        writeLine(table_.exportCells(next_));
    if (next_ < table_.rowCount())
        return false;
    if (totalColumn_ >= 0 || taxColumn_ >= 0) {
        QByteArrayList totals;
        for (int column = 0; column < table_.headers().size(); ++column) {
            if (column == taxColumn_)
                totals.append(moneyCellText(sums_.tax).toUtf8());
            else if (column == totalColumn_)
                totals.append(moneyCellText(sums_.total).toUtf8());
            else
                totals.append("\"\"");
        }
        text_ += totals.join(',') + '\n';
    }
    finished_ = true;
    return true;
}

} // namespace orvek
