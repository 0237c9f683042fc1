#pragma once

#include "core/utils/json_fields.h"

#include <variant>

namespace orvek {

// The rows "report_aggregate_generic" answers, one record per report key. Every
// field is optional; a value of the wrong kind fails the row, and with it the
// whole answer. Numbers written without a fraction are read like any other.
// Amounts are read as the decimal they are written as, to the cent half-up
// (1.005 is 1.01), so every sum over them is a sum of cents; quantities stay
// numbers.

struct DailySales
{
    std::optional<Money> tax;
    std::optional<QDateTime> date;
    std::optional<qint64> bills;
    std::optional<Money> sales;
    std::optional<Money> total;

    static DailySales fromJson(const Json &json);
    Json toJson() const;
};

struct HourlySales
{
    std::optional<QDateTime> date;
    std::optional<QString> hour; // as the backend labels it: "09:00"
    std::optional<qint64> bills;
    std::optional<Money> total;

    static HourlySales fromJson(const Json &json);
    Json toJson() const;
};

struct SalesbyCategory
{
    std::optional<double> qty;
    std::optional<QDateTime> date;
    std::optional<Money> total;
    std::optional<QString> categoryId;
    std::optional<QString> categoryName;
    std::optional<QString> rowKind; // see shownReportRowName

    static SalesbyCategory fromJson(const Json &json);
    // The name as the screens and the files show it.
    QString shownName() const;
    Json toJson() const;
};

struct SalesbyProduct
{
    std::optional<double> qty;
    std::optional<QDateTime> date;
    std::optional<Money> tax;
    std::optional<Money> unitPrice;
    std::optional<Money> total;
    std::optional<QString> productId;
    std::optional<QString> productName;
    std::optional<QString> rowKind; // see shownReportRowName

    static SalesbyProduct fromJson(const Json &json);
    QString shownName() const;
    Json toJson() const;
};

struct SalesbyPaymentMethod
{
    std::optional<QDateTime> date;
    std::optional<qint64> bills;
    std::optional<Money> total;
    std::optional<QString> paymentMethod;

    static SalesbyPaymentMethod fromJson(const Json &json);
    // The method in the screens' language where the tables know it ("Cash").
    QString shownMethod() const;
    Json toJson() const;
};

struct ClosedCash
{
    std::optional<qint64> bills;
    std::optional<Money> total;
    std::optional<qint64> sequenceNo;
    std::optional<QDateTime> closedAtLocal;
    std::optional<QDateTime> openedAtLocal;

    static ClosedCash fromJson(const Json &json);
    Json toJson() const;
};

// A row of the category or product report that is no category or product (the bill
// discounts, the refunds, the products without a category) in the screens' language,
// by the kind the backend marks it with; any other row by the name it was given.
QString shownReportRowName(const std::optional<QString> &name, const std::optional<QString> &rowKind);

// The sales log reads its numbers leniently: texts holding numbers count.
struct SalesLog
{
    std::optional<Money> tax;
    std::optional<Money> total;
    std::optional<qint64> billNo;
    std::optional<QDateTime> dateLocal;
    std::optional<QString> customerName;
    std::optional<QString> transactionType;

    static SalesLog fromJson(const Json &json);
    Json toJson() const;

    // A number as jsonfield::money reads it, a text as the number it holds;
    // anything else (or text that is no number) gives nothing.
    static std::optional<Money> parseMoney(const Json &value);
    // An integer unchanged, a text parsed, a real cut toward zero; anything else nothing.
    static std::optional<qint64> parseInt(const Json &value);
};

// The report keys and the record each one's rows are read into.
enum class ReportKind { DailySales, HourlySales, SalesByCategory, SalesByProduct, SalesByPayment, ClosedCash, SalesLog,
                        Unknown };

ReportKind reportKindOf(const QString &key);

// One report's rows, typed by the record of its key; an unknown key's rows hold no
// particular record.
using ReportRows = std::variant<std::monostate, QList<DailySales>, QList<HourlySales>, QList<SalesbyCategory>,
                                QList<SalesbyProduct>, QList<SalesbyPaymentMethod>, QList<ClosedCash>, QList<SalesLog>>;

// Rows of a report read a page at a time, and how many the whole range holds.
struct ReportPage
{
    ReportRows rows;
    qint64 total = 0;
};

// An empty list of the key's record.
ReportRows emptyRowsOf(const QString &key);
// Reads a decoded answer, which must be an array of objects, as the key's records;
// throws ModelFormatError when it is not. An unknown key gives the untyped empty list.
ReportRows readRowsOf(const QString &key, const Json &answer);
qsizetype rowCountOf(const ReportRows &rows);
// True when the rows are of the record the key reads.
bool rowsMatchKey(const ReportRows &rows, const QString &key);

} // namespace orvek
