/*
 * Turns what a member types while closing a cash sequence into exact cents, and keeps that
 * declaration together. The typed text is the only source: rows store it raw, and the readings,
 * sums, status and JSON are worked out from it at each call, so nothing cached can go stale.
 * setSheet() comes first, because it creates the rows and stores the locale that reading and
 * restoring depend on. Text that does not read as an amount counts as 0 in sums and records, so
 * allValid() is what tells a real 0 from an unfinished field.
 */
#include "cash/models/cash_declaration.h"

#include "core/translations/app_translations.h"
#include "core/utils/amount_parser.h"
#include "money/money.h"
#include "money/money_json.h"

#include <cmath>
#include <cstdlib>
#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>

namespace orvek {

namespace {

// Above any drawer's takings, and well inside what a double holds to the cent.
constexpr double maxDeclaredAmount = 1e12;

// Asks ICU for the symbols that go with Latin digits, since declarationText() writes ASCII digits:
// German gives a comma, as in 12,50. An ICU failure, or a mark longer than one UTF-16 unit, falls
// back to a point.
QString declarationDecimalMark(const QString &locale)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::DecimalFormatSymbols symbols(icu::Locale((locale.toLatin1() + "@numbers=latn").constData()), status);
    if (U_FAILURE(status))
        return QStringLiteral(".");
    const icu::UnicodeString &mark = symbols.getConstSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol);
    return mark.length() == 1 ? QString(QChar(mark.charAt(0))) : QStringLiteral(".");
}

// Takes the first of id, code and name that is present and not empty: no id and code "CASH" gives
// "CASH". With none of them the key is empty and setSheet() drops the row.
QString declarationKey(const opensheet::ByMethod &row)
{
    for (const auto &candidate : {row.methodId, row.code, row.method})
        if (candidate && !candidate->isEmpty())
            return *candidate;
    return {};
}



} // namespace

// The first check that fails decides the reason, so "-1.005" is Negative and not TooManyDecimals.
DeclarationReading readDeclaration(const QString &text, const QString &locale)
{
    if (text.trimmed().isEmpty())
        return {DeclarationCheck::Required, 0};
    const std::optional<double> amount = parseAmount(text, locale);
    // NaN has to stop here, because it would pass both comparisons below.
    if (!amount || !std::isfinite(*amount))
        return {DeclarationCheck::NotAnAmount, 0};
    if (*amount < 0)
        return {DeclarationCheck::Negative, 0};
    // Checked before the conversion to cents, which keeps the result within 1e14 and far from
    // overflowing 64 bits.
    if (*amount > maxDeclaredAmount)
        return {DeclarationCheck::TooLarge, 0};
    // A round trip finds fractions of a cent: 10.10 becomes 1010 cents and returns as the same
    // double, while 10.105 returns as a whole number of cents and differs.
    const Money declared = Money::ofDouble(*amount);
    if (declared.toDouble() != *amount)
        return {DeclarationCheck::TooManyDecimals, 0};
    return {DeclarationCheck::Ok, declared.cents()};
}

// The sign is split off first, because integer division would lose it on small amounts: -5 gives
// whole 5, then 0 and 05, so "-0.05". The cents are padded to two digits, so 1205 gives "12.05"
// and not "12.5".
QString declarationText(CloseCents cents, const QString &locale)
{
    if (cents == 0)
        return {};
    const QString sign = cents < 0 ? QStringLiteral("-") : QString();
    const CloseCents whole = std::llabs(cents);
    return sign + QString::number(whole / 100) + declarationDecimalMark(locale)
           + QStringLiteral("%1").arg(whole % 100, 2, 10, QLatin1Char('0'));
}

QString declarationMessage(DeclarationCheck check)
{
    // There is no default case, so a compiler that checks enum switches can point out a reason
    // added without a message.
    switch (check) {
    case DeclarationCheck::Required: return trKey(QStringLiteral("declaration_required"));
    case DeclarationCheck::NotAnAmount: return trKey(QStringLiteral("declaration_not_an_amount"));
    case DeclarationCheck::Negative: return trKey(QStringLiteral("declaration_negative"));
    case DeclarationCheck::TooManyDecimals: return trKey(QStringLiteral("declaration_too_many_decimals"));
    case DeclarationCheck::TooLarge: return trKey(QStringLiteral("declaration_too_large"));
    case DeclarationCheck::Ok: break;
    }
    return {};
}

// Also the list of accepted denominations: setCount() and restore() ignore a value that is not in
// it, and record() writes one count for each entry.
const QList<int> &CashDeclaration::denominations()
{
    static const QList<int> values{2000, 500, 200, 100, 50, 20, 10, 5, 2, 1};
    return values;
}

// Replaces all rows, and with them any text typed so far. The denomination counts are left as they
// are.
void CashDeclaration::setSheet(const LatestOpenSheetModel &sheet, const QString &locale)
{
    locale_ = locale;
    rows_.clear();
    for (const auto &line : sheet.byMethod) {
        // The summary's total row would otherwise be declared and added on top of the methods it
        // sums up.
        if (line.method && line.method->toLower() == QLatin1String("total"))
            continue;
        // Only an explicit false excludes a method; a missing flag leaves it declarable.
        if (line.allowDeclare && !*line.allowDeclare)
            continue;
        const QString key = declarationKey(line);
        if (key.isEmpty())
            continue;
        DeclarationRow row;
        row.key = key;
        row.methodId = line.methodId.value_or(QString());
        row.code = line.code.value_or(QString());
        row.method = line.method && !line.method->isEmpty() ? *line.method
                                                            : (line.code && !line.code->isEmpty() ? *line.code : QStringLiteral("-"));
        row.expectedCents = line.expected.value_or(Money()).cents();
        // "declared" is raw JSON, so null or any other value that is not a number leaves the field
        // empty. So does a declared 0, since its text is empty.
        row.text = line.declared.is_number() ? declarationText(Money::ofDouble(line.declared.get<double>()).cents(), locale)
                                             : QString();
        // Keys must stay unique: indexOf() stops at the first match, and record() uses the key as
        // an object name, where a second one would overwrite the first. The replaced row keeps its
        // position.
        const int existing = indexOf(key);
        if (existing >= 0)
            rows_[existing] = row; // a later row with the same key takes the field
        else
            rows_.append(row);
    }
}

int CashDeclaration::indexOf(const QString &key) const
{
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_[i].key == key)
            return i;
    return -1;
}

// Any text is accepted here, even one that is no amount; it is judged only when reading() is
// called.
bool CashDeclaration::setText(const QString &key, const QString &text)
{
    const int row = indexOf(key);
    if (row < 0 || rows_[row].text == text)
        return false;
    rows_[row].text = text;
    return true;
}

// Resets the denomination counts as well as the texts; rows and expected amounts stay.
void CashDeclaration::clearTexts()
{
    for (auto &row : rows_)
        row.text.clear();
    for (int value : denominations())
        counts_[value] = 0;
}

// An index out of range gives the default reading, Required with 0 cents.
DeclarationReading CashDeclaration::reading(int row) const
{
    if (row < 0 || row >= rows_.size())
        return {};
    return readDeclaration(rows_[row].text, locale_);
}

CloseCents CashDeclaration::expectedTotal() const
{
    CloseCents total = 0;
    for (const auto &row : rows_)
        total += row.expectedCents;
    return total;
}

// A field that is empty or invalid adds 0, so the sum can be shown while the member is still
// typing.
CloseCents CashDeclaration::declaredTotal() const
{
    CloseCents total = 0;
    for (int i = 0; i < rows_.size(); ++i)
        total += reading(i).cents;
    return total;
}

// Declared less expected: 3030 against 3000 cents leaves 30, an "Excess"; 2950 leaves -50,
// "Short".
QString CashDeclaration::status() const
{
    const CloseCents diff = difference();
    return diff == 0 ? QStringLiteral("Match") : diff > 0 ? QStringLiteral("Excess") : QStringLiteral("Short");
}

// True when there are no rows at all.
bool CashDeclaration::allValid() const
{
    for (int i = 0; i < rows_.size(); ++i)
        if (reading(i).check != DeclarationCheck::Ok)
            return false;
    return true;
}

// Each row is saved twice: its amount, 0 when the text is not valid, and the text itself, from
// which restore() can bring back what the amount cannot express.
Json CashDeclaration::record(const QString &sequenceId) const
{
    Json declared = Json::object();
    Json typed = Json::object();
    for (int i = 0; i < rows_.size(); ++i) {
        declared[rows_[i].key.toStdString()] = moneyJson(Money::fromCents(reading(i).cents));
        typed[rows_[i].key.toStdString()] = rows_[i].text.toStdString();
    }
    Json denoms = Json::object();
    for (int value : denominations())
        denoms[std::to_string(value)] = counts_.value(value, 0);
    return Json{{"sequence_id", sequenceId.toStdString()},
                {"declared_by_method", declared},
                {"denoms", denoms},
                {"typed", typed}};
}

// Call it after setSheet(): a saved key with no matching row is skipped, and amounts are written
// with the stored locale. A record without a sequence id compares as null and never matches.
bool CashDeclaration::restore(const Json &record, const QString &sequenceId)
{
    if (!record.is_object() || sequenceId.isEmpty() || record.value("sequence_id", Json()) != Json(sequenceId.toStdString()))
        return false;
    const Json declared = record.value("declared_by_method", Json());
    if (declared.is_object()) {
        for (const auto &[key, amount] : declared.items()) {
            const int row = indexOf(QString::fromStdString(key));
            if (row >= 0)
                rows_[row].text = amount.is_number() ? declarationText(Money::ofDouble(amount.get<double>()).cents(), locale_)
                                                     : QString();
        }
    }
    // What was typed, as typed: a half-typed or mistyped amount comes back too.
    const Json typed = record.value("typed", Json());
    // Runs after the amounts so that the text wins. For a typed "abc" the amount loop leaves the
    // field empty and this one puts "abc" back.
    if (typed.is_object()) {
        for (const auto &[key, text] : typed.items()) {
            const int row = indexOf(QString::fromStdString(key));
            if (row >= 0 && text.is_string())
                rows_[row].text = QString::fromStdString(text.get<std::string>());
        }
    }
    const Json denoms = record.value("denoms", Json());
    if (denoms.is_object()) {
        for (const auto &[key, count] : denoms.items()) {
            bool ok = false;
            const int value = QString::fromStdString(key).toInt(&ok);
            // Names that are not numbers or not known denominations are ignored. A count that is
            // negative, fractional or not a number becomes 0, and a denomination the record does
            // not mention keeps its present count.
            if (ok && denominations().contains(value))
                counts_[value] = count.is_number_integer() && count.get<qint64>() > 0 ? count.get<qint64>() : 0;
        }
    }
    return true;
}

// A row without a method id is left out here although declaredTotal() includes it, so the two sums
// can differ.
Json CashDeclaration::declaredMethods() const
{
    Json methods = Json::array();
    for (int i = 0; i < rows_.size(); ++i) {
        if (rows_[i].methodId.isEmpty())
            continue;
        methods.push_back(Json{{"method_id", rows_[i].methodId.toStdString()},
                               {"code", rows_[i].code.toStdString()},
                               {"declared_amount", moneyJson(Money::fromCents(reading(i).cents))}});
    }
    return methods;
}

// Three notes of 500 give one entry with denom_value 500 and qty 3.
Json CashDeclaration::counts() const
{
    Json out = Json::array();
    for (int value : denominations())
        if (counts_.value(value, 0) > 0)
            out.push_back(Json{{"denom_value", value}, {"qty", counts_.value(value)}});
    return out;
}

// An unknown denomination is ignored and a negative count is stored as 0.
void CashDeclaration::setCount(int denomination, qint64 count)
{
    if (denominations().contains(denomination))
        counts_[denomination] = count < 0 ? 0 : count;
}

} // namespace orvek
