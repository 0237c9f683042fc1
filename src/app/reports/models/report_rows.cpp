/*
 * Turns the backend's answer for a report key into typed records, and those records back into
 * JSON. reportKindOf picks the record type, readRowsOf reads the answer into a list of it, and the
 * list travels as a ReportRows variant whose alternative tells which record it holds. The records
 * read their fields through the jsonfield helpers; the sales log adds lenient parsers of its own.
 * A key that is not known yields std::monostate.
 */
#include "reports/models/report_rows.h"

#include "core/translations/app_translations.h"
#include "store/models/payment_method_name.h"

#include <cmath>
#include <limits>

namespace orvek {

using namespace jsonfield;

namespace report_rows {

// Keeps the calendar day and drops the time of day; an absent date becomes a JSON null.
Json dayText(const std::optional<QDateTime> &date)
{
    return date ? Json(date->date().toString(QStringLiteral("yyyy-MM-dd")).toStdString()) : Json();
}

// The value's text form read as a date-time; a value that is no date-time text fails the row.
std::optional<QDateTime> lenientDateTime(const Json &object, const char *key)
{
    const auto raw = any(object, key);
    if (!raw)
        return std::nullopt;
    // A string is taken out of its JSON quotes, which dump() would keep; a number goes to
    // parseDateTime as its digits.
    return parseDateTime(raw->is_string() ? raw->get<std::string>() : raw->dump(), key);
}

} // namespace report_rows

DailySales DailySales::fromJson(const Json &json)
{
    // The values reach the members by position: tax, sales and total share a type, so swapping two
    // of them would still compile and fill the wrong fields.
    return {money(json, "tax"), dateTime(json, "date"), integer(json, "bills"), money(json, "sales"), money(json, "total")};
}

Json DailySales::toJson() const
{
    return {{"tax", value(tax)}, {"date", report_rows::dayText(date)}, {"bills", value(bills)},
            {"sales", value(sales)}, {"total", value(total)}};
}

HourlySales HourlySales::fromJson(const Json &json)
{
    return {dateTime(json, "date"), text(json, "hour"), integer(json, "bills"), money(json, "total")};
}

Json HourlySales::toJson() const
{
    return {{"date", report_rows::dayText(date)}, {"hour", value(hour)}, {"bills", value(bills)},
            {"total", value(total)}};
}

SalesbyCategory SalesbyCategory::fromJson(const Json &json)
{
    return {real(json, "qty"),         dateTime(json, "date"),        money(json, "total"),
            text(json, "category_id"), text(json, "category_name"), text(json, "row_kind")};
}

Json SalesbyCategory::toJson() const
{
    // The name as received and the row kind are written, not shownName, so the JSON does not
    // depend on the screens' language.
    return {{"qty", value(qty)},
            {"date", report_rows::dayText(date)},
            {"total", value(total)},
            {"category_id", value(categoryId)},
            {"category_name", value(categoryName)},
            {"row_kind", value(rowKind)}};
}

QString SalesbyCategory::shownName() const { return shownReportRowName(categoryName, rowKind); }

SalesbyProduct SalesbyProduct::fromJson(const Json &json)
{
    // Three amounts follow one another in the struct as tax, unit price and total; the compiler
    // cannot tell them apart if this order changes.
    return {real(json, "qty"),    dateTime(json, "date"),     money(json, "tax"),          money(json, "unit_price"),
            money(json, "total"), text(json, "product_id"), text(json, "product_name"), text(json, "row_kind")};
}

Json SalesbyProduct::toJson() const
{
    return {{"qty", value(qty)},         {"date", report_rows::dayText(date)}, {"tax", value(tax)},
            {"unit_price", value(unitPrice)}, {"total", value(total)},          {"product_id", value(productId)},
            {"product_name", value(productName)}, {"row_kind", value(rowKind)}};
}

QString SalesbyProduct::shownName() const { return shownReportRowName(productName, rowKind); }

QString shownReportRowName(const std::optional<QString> &name, const std::optional<QString> &rowKind)
{
    // An absent kind equals none of these texts and falls through to the name, as does a kind not
    // listed here. For a listed kind the name that came with the row is ignored.
    if (rowKind == u"bill_discounts")
        return trKey("report_row_bill_discounts");
    if (rowKind == u"refunds")
        return trKey("report_row_refunds");
    if (rowKind == u"uncategorised")
        return trKey("report_row_uncategorised");
    return name.value_or(QString());
}

SalesbyPaymentMethod SalesbyPaymentMethod::fromJson(const Json &json)
{
    return {dateTime(json, "date"), integer(json, "bills"), money(json, "total"), text(json, "payment_method")};
}

QString SalesbyPaymentMethod::shownMethod() const
{
    // The backend answers the method's label; the tables know the built-in ones by it.
    const QString method = paymentMethod.value_or(QString());
    // The label serves as both arguments, as the record holds no separate code for the method.
    return shownPaymentMethodName(method, method);
}

Json SalesbyPaymentMethod::toJson() const
{
    return {{"date", report_rows::dayText(date)}, {"bills", value(bills)}, {"total", value(total)},
            {"payment_method", value(paymentMethod)}};
}

ClosedCash ClosedCash::fromJson(const Json &json)
{
    // Closed comes before opened, as in the struct and unlike the table's columns; both are
    // date-times, so a swap would still compile.
    return {integer(json, "bills"), money(json, "total"), integer(json, "sequence_no"),
            dateTime(json, "closed_at_local"), dateTime(json, "opened_at_local")};
}

Json ClosedCash::toJson() const
{
    // The two times do not go through dayText, which would lose the time of day that tells two
    // closings on one day apart.
    return {{"bills", value(bills)}, {"total", value(total)}, {"sequence_no", value(sequenceNo)},
            {"closed_at_local", value(closedAtLocal)}, {"opened_at_local", value(openedAtLocal)}};
}

// A null, boolean, array or object reaches the last return and gives nothing, so it does not fail
// the row.
std::optional<Money> SalesLog::parseMoney(const Json &value)
{
    if (value.is_number())
        return Money::ofDouble(value.get<double>());
    if (value.is_string()) {
        bool ok = false;
        const double parsed = QString::fromStdString(value.get<std::string>()).trimmed().toDouble(&ok);
        if (ok)
            return Money::ofDouble(parsed);
    }
    return std::nullopt;
}

std::optional<qint64> SalesLog::parseInt(const Json &value)
{
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // A qint64 ends near 9.22e18 and casting a real beyond that is undefined, so the bound
        // stops just short of it; NaN and the infinities give nothing too.
        if (!std::isfinite(number) || std::fabs(number) >= 9.2e18)
            return std::nullopt;
        return static_cast<qint64>(std::trunc(number));
    }
    if (value.is_string()) {
        bool ok = false;
        // The text must be a whole number: "12" gives 12 but "12.0" gives nothing, although the
        // JSON number 12.0 gives 12.
        const qint64 parsed = QString::fromStdString(value.get<std::string>()).trimmed().toLongLong(&ok);
        if (ok)
            return parsed;
    }
    return std::nullopt;
}

SalesLog SalesLog::fromJson(const Json &json)
{
    // An absent key becomes a JSON null, which both parsers answer with nothing.
    const auto lenient = [&json](const char *key) { return json.contains(key) ? json.at(key) : Json(); };
    // The leniency covers the two amounts, the bill number and the date; the two texts are read
    // with the same helper as in the other reports.
    return {parseMoney(lenient("tax")),            parseMoney(lenient("total")),
            parseInt(lenient("bill_no")),          report_rows::lenientDateTime(json, "date_local"),
            text(json, "customer_name"),           text(json, "transaction_type")};
}

Json SalesLog::toJson() const
{
    return {{"tax", value(tax)},
            {"total", value(total)},
            {"bill_no", value(billNo)},
            {"date_local", value(dateLocal)},
            {"customer_name", value(customerName)},
            {"transaction_type", value(transactionType)}};
}

ReportKind reportKindOf(const QString &key)
{
    // Built on the first call and shared by later ones. The match is exact, case included.
    static const QHash<QString, ReportKind> kinds = {
        {QStringLiteral("daily_sales_summary"), ReportKind::DailySales},
        {QStringLiteral("hourly_sales"), ReportKind::HourlySales},
        {QStringLiteral("sales_by_category"), ReportKind::SalesByCategory},
        {QStringLiteral("sales_by_product"), ReportKind::SalesByProduct},
        {QStringLiteral("sales_by_payment"), ReportKind::SalesByPayment},
        {QStringLiteral("closed_cash"), ReportKind::ClosedCash},
        {QStringLiteral("sales_log"), ReportKind::SalesLog},
    };
    return kinds.value(key, ReportKind::Unknown);
}

ReportRows emptyRowsOf(const QString &key)
{
    // The list type chosen for a key must be the one readRowsOf chooses, because rowsMatchKey
    // compares against this function's result.
    switch (reportKindOf(key)) {
    case ReportKind::DailySales: return QList<DailySales>();
    case ReportKind::HourlySales: return QList<HourlySales>();
    case ReportKind::SalesByCategory: return QList<SalesbyCategory>();
    case ReportKind::SalesByProduct: return QList<SalesbyProduct>();
    case ReportKind::SalesByPayment: return QList<SalesbyPaymentMethod>();
    case ReportKind::ClosedCash: return QList<ClosedCash>();
    case ReportKind::SalesLog: return QList<SalesLog>();
    case ReportKind::Unknown: break;
    }
    return std::monostate();
}

ReportRows readRowsOf(const QString &key, const Json &answer)
{
    switch (reportKindOf(key)) {
    case ReportKind::DailySales: return modelList<DailySales>(answer);
    case ReportKind::HourlySales: return modelList<HourlySales>(answer);
    case ReportKind::SalesByCategory: return modelList<SalesbyCategory>(answer);
    case ReportKind::SalesByProduct: return modelList<SalesbyProduct>(answer);
    case ReportKind::SalesByPayment: return modelList<SalesbyPaymentMethod>(answer);
    case ReportKind::ClosedCash: return modelList<ClosedCash>(answer);
    case ReportKind::SalesLog: return modelList<SalesLog>(answer);
    case ReportKind::Unknown: break;
    }
    // The answer is not looked at for an unknown key, so even a malformed one does not throw here.
    return std::monostate();
}

qsizetype rowCountOf(const ReportRows &rows)
{
    return std::visit(
        [](const auto &list) -> qsizetype {
            // std::monostate has no size(), so the choice is made at compile time for the lambda
            // to build with that alternative too.
            if constexpr (std::is_same_v<std::decay_t<decltype(list)>, std::monostate>)
                return 0;
            else
                return list.size();
        },
        rows);
}

bool rowsMatchKey(const ReportRows &rows, const QString &key)
{
    // Compares which alternative is held, not the contents: an empty QList<ClosedCash> matches
    // "closed_cash", and std::monostate matches an unknown key.
    return rows.index() == emptyRowsOf(key).index();
}

} // namespace orvek
