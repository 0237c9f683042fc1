#pragma once

#include "reports/models/report_rows.h"
#include "money/money.h"

#include <QStringList>
#include <memory>

namespace orvek {

class StoreDateFormatter;

// Money as a cell shows it: exactly two decimals, no grouping.
QString moneyCellText(Money amount);
// A cell text read back as the amount it shows; 0 when it is no amount.
Money moneyOfCell(const QString &text);

// The fixed columns of each report key: their headers, which ones hold numbers,
// and where its totals are.
struct ReportColumns
{
    // The translation keys of the headers: what the columns are, whatever the language.
    static QStringList headerKeys(const QString &key);
    // The headers as the preview and the files show them, in the screens' language.
    static QStringList headers(const QString &key);
    // Numbers right-aligned in the preview: headers naming a quantity or an amount.
    static bool isNumericHeader(const QString &headerKey);
    // The columns written bare in the CSV and right-aligned in the PDF.
    static QList<int> numericIndices(const QString &key);
    // The first column whose header key names a total (tax); -1 when none does.
    static int totalColumn(const QStringList &headerKeys);
    static int taxColumn(const QStringList &headerKeys);
};

// Sums of a report, each row's amount read as the decimal it shows.
struct ReportSums
{
    Money total;
    Money tax;
};

// A report's rows as texts: the cells of the preview and of the exported files,
// one per column in header order. Cheap to copy: the rows are shared.
class ReportTable
{
public:
    ReportTable(QString key, ReportRows rows, std::shared_ptr<const StoreDateFormatter> formats);

    const QString &key() const { return key_; }
    const QStringList &headers() const { return headers_; }
    const ReportRows &rows() const { return rows_; }
    qsizetype rowCount() const { return rowCountOf(rows_); }

    // What the preview shows: the product's price derived from total, tax and quantity.
    QStringList previewCells(qsizetype row) const;
    // What the files hold: the product's price as the backend gave it.
    QStringList exportCells(qsizetype row) const;
    // The preview's totals over every row, the values as read.
    ReportSums previewSums() const;

private:
    QString key_;
    ReportRows rows_;
    std::shared_ptr<const StoreDateFormatter> formats_;
    QStringList headers_;
};

} // namespace orvek
