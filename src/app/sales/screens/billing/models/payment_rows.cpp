/*
 * Turns the ledger and the store's payment methods into rows and answers for the payment screen,
 * and its typed texts back into money, points and JSON values. The functions read the ledger
 * without changing it, so rows built earlier go stale once a line changes and have to be built
 * again. Missing values are judged by the ledger's validate(); the functions here decide which of
 * its problems are shown and which block saving.
 */
#include "sales/screens/billing/models/payment_rows.h"

#include "core/translations/app_translations.h"
#include "core/utils/date_time_utils.h"
#include "json/ordered_json.h"
#include "money/money.h"
#include "store/models/payment_method_name.h"

#include <QFile>
#include <algorithm>
#include <cmath>

namespace orvek {

namespace {

// Null and other kinds of value give an empty text, so a key not yet collected shows as an empty
// field.
QString paymentRowMetaText(const Json &value)
{
    if (value.is_number())
        return QString::fromStdString(Money::ofDouble(value.get<double>()).text());
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return {};
}

} // namespace

bool paymentMethodSelected(const PaymentLedger &ledger, const StorePaymentMethodModel &method)
{
    const QString code = method.code.value_or(QString());
    // Codes are compared as written, upper and lower case included.
    return std::any_of(ledger.lines().begin(), ledger.lines().end(),
                       [&](const PaymentLineModel &line) { return line.methodCode == code; });
}

bool paymentMethodEnabled(const PaymentLedger &ledger, const StorePaymentMethodModel &method, bool customerAttached)
{
    const bool allowed = method.lowerCode() != QStringLiteral("points") || customerAttached;
    const bool stillDue = ledger.given() < ledger.amountDue();
    // A selected method stays enabled on a fully paid bill, so a tap can still take its line off;
    // other methods are disabled until something is due. Points without a customer are disabled
    // even when selected.
    return allowed && (paymentMethodSelected(ledger, method) || stillDue);
}

QVariantList paymentMethodTileRows(const PaymentLedger &ledger, const QList<StorePaymentMethodModel> &methods,
                                   bool customerAttached)
{
    QVariantList tiles;
    for (const auto &method : methods) {
        // A method without its picture shows a generic icon instead.
        const QString picture = QStringLiteral(":/assets/images/") + method.lowerCode() + QStringLiteral(".webp");
        // QFile reads the resource as ":/...", while QML needs the URL form "qrc:/...", hence the
        // prefix. The tile gets an empty picture when the resource does not exist.
        tiles.append(QVariantMap{{QStringLiteral("code"), method.code.value_or(QString())},
                                 {QStringLiteral("label"), shownPaymentMethodName(method.code.value_or(QString()),
                                                                                  method.label.value_or(QString()))},
                                 {QStringLiteral("picture"), QFile::exists(picture) ? QStringLiteral("qrc") + picture : QString()},
                                 {QStringLiteral("selected"), paymentMethodSelected(ledger, method)},
                                 {QStringLiteral("enabled"), paymentMethodEnabled(ledger, method, customerAttached)}});
    }
    return tiles;
}

QVariantList paymentLineRows(const PaymentLedger &ledger, const QList<StorePaymentMethodModel> &methods)
{
    QVariantList lines;
    for (const PaymentLineModel &line : ledger.lines()) {
        // Ids must be set on the method's side, or a line without an id would match a method
        // without one. A line with no match is still listed, with no fields.
        const auto method = std::find_if(methods.begin(), methods.end(), [&](const auto &m) {
            return m.methodId && m.methodId == line.methodId;
        });
        QVariantList fields;
        if (method != methods.end()) {
            for (const MetaField &field : method->collectedFields()) {
                const QString key = field.key.value_or(QString());
                // On a cash line the amount input is the tendered amount.
                if (key.isEmpty() || (line.isCash() && key == u"tendered_amount"))
                    continue;
                const Json value = line.metaData ? line.metaData->value(key.toStdString(), Json()) : Json();
                fields.append(QVariantMap{{QStringLiteral("key"), key},
                                          {QStringLiteral("label"), shownPaymentFieldLabel(line.methodCode, key, field.label.value_or(QString()))},
                                          {QStringLiteral("isAmount"), field.isAmount()},
                                          {QStringLiteral("readonly"), field.readonly.value_or(false)},
                                          {QStringLiteral("maxLength"), field.maxLength.value_or(32767)},
                                          {QStringLiteral("value"), paymentRowMetaText(value)}});
            }
        }
        // The amount of a points line is zero here; its worth is in "points".
        lines.append(QVariantMap{{QStringLiteral("label"), shownPaymentMethodName(line.methodCode, line.methodLabel)},
                                 {QStringLiteral("code"), line.methodCode},
                                 {QStringLiteral("isPoints"), line.isPoints()},
                                 {QStringLiteral("isCash"), line.isCash()},
                                 {QStringLiteral("paidBefore"), line.paidBefore},
                                 {QStringLiteral("amountCents"), qint64(line.amount.cents())},
                                 {QStringLiteral("amountText"), QString::fromStdString(line.amount.text())},
                                 {QStringLiteral("points"), line.points},
                                 {QStringLiteral("fields"), fields}});
    }
    return lines;
}

QVariantList paymentProblemRows(const PaymentLedger &ledger, const QList<StorePaymentMethodModel> &methods,
                                const QList<PaymentLedger::Problem> &flagged)
{
    QVariantList problems;
    for (const auto &problem : ledger.validate(methods)) {
        // A problem counts as refused when the caller's flagged list names the same line and key.
        // An amount problem is shown just then, so a new line at zero carries no message at first,
        // while a missing collected value is shown at once. As validate() runs anew, a flagged
        // problem drops out once it is filled in.
        const bool refused = std::any_of(flagged.begin(), flagged.end(), [&](const auto &saved) {
            return saved.line == problem.line && saved.key == problem.key;
        });
        if (problem.key == u"amount" && !refused)
            continue;
        // The line number comes from validate() on this same ledger, so at() finds it.
        const QString label = problem.key == u"amount"
                                  ? trKey(QStringLiteral("amount"))
                                  : shownPaymentFieldLabel(ledger.lines().at(problem.line).methodCode, problem.key, problem.label);
        problems.append(QVariantMap{{QStringLiteral("line"), problem.line},
                                    {QStringLiteral("key"), problem.key},
                                    {QStringLiteral("message"), label + u' ' + trKey(QStringLiteral("is_required"))}});
    }
    return problems;
}

bool paymentCanBeSaved(const PaymentLedger &ledger, const QList<StorePaymentMethodModel> &methods)
{
    const auto problems = ledger.validate(methods);
    // Amount problems do not block saving here: with 50.00 due, 50.00 by card and a cash line at
    // zero, the bill can be saved.
    const bool valuesMissing =
        std::any_of(problems.begin(), problems.end(), [](const auto &problem) { return problem.key != u"amount"; });
    return ledger.isPaid() && !ledger.isOverpaidWithoutCash() && !valuesMissing;
}

bool ledgerHasUpiLine(const PaymentLedger &ledger)
{
    return std::any_of(ledger.lines().begin(), ledger.lines().end(),
                       [](const PaymentLineModel &line) { return line.isUpi(); });
}

QString paymentProblemText(const PaymentLedger &ledger)
{
    // An empty text means there is nothing to report.
    return ledger.isOverpaidWithoutCash() ? trKey(QStringLiteral("overpaid_without_cash")) : QString();
}

QStringList paymentRefundReasons()
{
    QStringList reasons;
    // The order of the keys is the order of the reasons in the list.
    for (const char *key : {"wrong_item", "damaged_defective", "wrong_price_qty", "duplicate_bill",
                            "customer_cancelled", "payment_error", "system_entry_mistake"})
        reasons.append(trKey(QString::fromLatin1(key)));
    return reasons;
}

Json paymentMetaDataJson(const QVariant &value)
{
    // The listed number types stay JSON numbers, which validate() counts as filled and
    // paymentRowMetaText shows as money. Other types are stored as text, so a blank entry is still
    // found empty.
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return value.toDouble();
    default:
        return value.toString().toStdString();
    }
}

Money paymentAmountOrZero(const QString &text)
{
    // A text that cannot be read as a figure counts as zero.
    return Money::ofDouble(readShownFigure(text).value_or(0.0));
}

qint64 paymentPointsOrZero(const QString &text)
{
    // Cuts toward zero: 12.9 becomes 12 and -0.5 becomes 0.
    const double typed = std::trunc(readShownFigure(text).value_or(0.0));
    // The limit is checked before the cast, because converting a double outside the range of
    // qint64 is undefined. It also keeps points times 100 within range when a line turns them into
    // cents. NaN fails the comparison and gives 0.
    return std::abs(typed) < 1e15 ? static_cast<qint64>(typed) : 0;
}

} // namespace orvek
