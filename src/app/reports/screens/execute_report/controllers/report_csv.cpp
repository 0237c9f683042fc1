/*
 * Turns a report table into CSV text held in memory, a few rows at a time. The header line is made
 * at construction; each writeSome call then appends the next rows and, after the last of them, the
 * totals line. The sums gather while rows are written, which is why the totals can only come last.
 * The line builders are static and work on an output and sums the caller hands in, so they can be
 * used without a writer object.
 */
#include "reports/screens/execute_report/controllers/report_csv.h"

namespace orvek {

CsvColumns::CsvColumns(const QString &key)
    : headers(ReportColumns::headers(key)), totalColumn(ReportColumns::totalColumn(ReportColumns::headerKeys(key))),
      taxColumn(ReportColumns::taxColumn(ReportColumns::headerKeys(key)))
{
    for (int column : ReportColumns::numericIndices(key))
        numeric.insert(column);
}

// Members are initialised in the order the class declares them: columns_ reads the key from
// table_, and text_ is built from columns_, so that order must stay.
ReportCsvWriter::ReportCsvWriter(ReportTable table)
    : table_(std::move(table)), columns_(table_.key()), text_(headerLine(columns_))
{
}

void ReportCsvWriter::appendQuoted(QByteArray &out, std::string_view cell)
{
    out += '"';
    static constexpr std::string_view formulaStarts = "=+-@\t\r";
    if (!cell.empty() && formulaStarts.find(cell.front()) != std::string_view::npos)
        out += '\'';
    // Copies the stretches between quotes whole and writes two quotes for each one met: a"b comes
    // out as "a""b".
    for (std::size_t from = 0;;) {
        const std::size_t quote = cell.find('"', from);
        const std::size_t end = quote == std::string_view::npos ? cell.size() : quote;
        out.append(cell.data() + from, qsizetype(end - from));
        if (quote == std::string_view::npos)
            break;
        out += "\"\"";
        from = quote + 1;
    }
    out += '"';
}

QByteArray ReportCsvWriter::quoted(const QString &cell)
{
    const QByteArray utf8 = cell.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() + 3);
    appendQuoted(out, std::string_view(utf8.constData(), std::size_t(utf8.size())));
    return out;
}

QByteArray ReportCsvWriter::headerLine(const CsvColumns &columns)
{
    QByteArrayList headers;
    for (const QString &header : columns.headers)
        headers.append(quoted(header));
    return headers.join(',') + '\n';
}

void ReportCsvWriter::appendLine(QByteArray &out, const QStringList &cells, const CsvColumns &columns,
                                 ReportSums &sums)
{
    for (int column = 0; column < cells.size(); ++column) {
        if (column > 0)
            out += ',';
        const QString &cell = cells.at(column);
        // Numeric cells skip the quoting, so their text must hold no comma, quote or line break.
        if (!columns.numeric.contains(column)) {
            const QByteArray utf8 = cell.toUtf8();
            appendQuoted(out, std::string_view(utf8.constData(), std::size_t(utf8.size())));
            continue;
        }
        out += cell.toUtf8();
        if (column == columns.totalColumn)
            sums.total += moneyOfCell(cell);
        else if (column == columns.taxColumn)
            sums.tax += moneyOfCell(cell);
    }
    out += '\n';
}

void ReportCsvWriter::appendTotals(QByteArray &out, const CsvColumns &columns, const ReportSums &sums)
{
    if (columns.totalColumn < 0 && columns.taxColumn < 0)
        return;
    QByteArrayList totals;
    // One cell per header, empty ones included, keeps the amounts under their own columns.
    for (int column = 0; column < columns.headers.size(); ++column) {
        if (column == columns.taxColumn)
            totals.append(moneyCellText(sums.tax).toUtf8());
        else if (column == columns.totalColumn)
            totals.append(moneyCellText(sums.total).toUtf8());
        else
            totals.append("\"\"");
    }
    out += totals.join(',') + '\n';
}

bool ReportCsvWriter::writeSome(qsizetype rows)
{
    if (finished_)
        return true;
    // With 250 rows and slices of 100, next_ goes to 100, 200 and 250, and the third call answers
    // true. An empty table finishes on the first call.
    const qsizetype end = std::min(table_.rowCount(), next_ + rows);
    for (; next_ < end; ++next_)
        appendLine(text_, table_.exportCells(next_), columns_, sums_);
    if (next_ < table_.rowCount())
        return false;
    appendTotals(text_, columns_, sums_);
    finished_ = true;
    return true;
}

} // namespace orvek
