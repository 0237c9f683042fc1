/*
 * Turns typed amounts into doubles by rewriting them into one neutral form. parseAmount() asks
 * amountSeparators() for the marks ICU knows for the locale, maps each character to an ASCII
 * digit, point, comma or minus, checks the grouping with one pattern and only then converts. In
 * de_DE "1.234,50" becomes "1,234.50", then 1234.5. parseStoreAmount() does the same with the
 * locale from currentStoreLocale(). Nothing is kept between calls but the compiled pattern.
 */
#include "core/utils/amount_parser.h"

#include "store/controllers/localisation_controller.h"
#include "core/registry.h"
#include "core/utils/date_time_utils.h"

#include <QRegularExpression>
#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>

namespace orvek {

namespace {

struct AmountSeparators
{
    QList<QChar> decimal;
    QList<QChar> grouping;
};

// The null QChar stands for a symbol that is empty or longer than one UTF-16 unit; the caller
// skips it, since the parser compares one character at a time.
QChar amountSymbolChar(const icu::DecimalFormatSymbols &symbols, icu::DecimalFormatSymbols::ENumberFormatSymbol which)
{
    const icu::UnicodeString &symbol = symbols.getConstSymbol(which);
    return symbol.length() == 1 ? QChar(symbol.charAt(0)) : QChar();
}

// The locale's own separators, and those it uses with ASCII digits where they differ
// (Arabic writes ٫ with its own digits and . with ASCII ones).
AmountSeparators amountSeparators(const QString &locale)
{
    AmountSeparators out;
    const QByteArray name = locale.toLatin1();
    for (const char *numbers : {"", "@numbers=latn"}) {
        UErrorCode status = U_ZERO_ERROR;
        const icu::DecimalFormatSymbols symbols(icu::Locale((name + numbers).constData()), status);
        // A failed lookup only loses its own marks; if both fail, the point added below still lets
        // plain figures parse.
        if (U_FAILURE(status))
            continue;
        const QChar decimal = amountSymbolChar(symbols, icu::DecimalFormatSymbols::kDecimalSeparatorSymbol);
        const QChar grouping = amountSymbolChar(symbols, icu::DecimalFormatSymbols::kGroupingSeparatorSymbol);
        if (!decimal.isNull() && !out.decimal.contains(decimal))
            out.decimal.append(decimal);
        if (!grouping.isNull() && !out.grouping.contains(grouping))
            out.grouping.append(grouping);
    }
    if (out.decimal.isEmpty())
        out.decimal.append(u'.');
    // A mark never plays both parts: the locale's own decimal mark stays decimal.
    out.grouping.removeAll(out.decimal.first());
    // The locale's first grouping mark is likewise barred from being a decimal mark, so no
    // character has two readings. The first decimal mark survives this, having just been taken out
    // of the grouping list.
    if (!out.grouping.isEmpty())
        out.decimal.removeAll(out.grouping.first());
    // Spaces of every width group digits where the locale groups with one.
    for (const QChar space : {QChar(u' '), QChar(0x00A0), QChar(0x202F)})
        if (out.grouping.contains(QChar(0x00A0)) || out.grouping.contains(QChar(0x202F)))
            if (!out.grouping.contains(space))
                out.grouping.append(space);
    return out;
}

} // namespace

std::optional<double> parseAmount(const QString &text, const QString &locale)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const AmountSeparators separators = amountSeparators(locale);
    QString plain;
    plain.reserve(trimmed.size());
    for (int i = 0; i < trimmed.size(); ++i) {
        const QChar c = trimmed.at(i);
        // Digits are mapped by value, so ٣ becomes 3 and the pattern below sees ASCII only.
        if (c.category() == QChar::Number_DecimalDigit)
            plain += QChar(u'0' + c.digitValue());
        else if (separators.decimal.contains(c))
            plain += u'.';
        else if (separators.grouping.contains(c))
            plain += u',';
        else if (i == 0 && (c == u'-' || c == QChar(0x2212)))
            plain += u'-';
        else
            return std::nullopt;
    }
    // Groups of two or three inside, three last: the western and the Indian way.
    static const QRegularExpression shape(QStringLiteral(R"(^-?(\d+|\d{1,3}(,\d{2,3})*,\d{3})(\.\d+)?$)"));
    // "1,23,456.50" passes as 1, 23 and 456, while "1,23" fails because the last group needs three
    // digits. ".5" and "5." fail too: a decimal point needs digits on both sides.
    if (!shape.match(plain).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = plain.remove(u',').toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

QString currentStoreLocale()
{
    const auto *settings = ControllerRegistry::instance().find<LocalisationController>();
    return settings && !settings->locale().isEmpty() ? settings->locale() : QString::fromLatin1(defaultStoreLocale);
}

std::optional<double> parseStoreAmount(const QString &text)
{
    return parseAmount(text, currentStoreLocale());
}

} // namespace orvek
