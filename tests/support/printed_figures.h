#pragma once

#include <QByteArray>
#include <QRegularExpression>
#include <QString>

#include <cstdint>
#include <optional>

namespace orvek::test {

// The amount a receipt prints at the end of the line that starts with `label`
// ("Subtotal", "Discount", "TOTAL"), in cents, read from the printer's ESC/POS
// bytes or from the preview text; none when no line has it.
inline std::optional<std::int64_t> printedCents(const QByteArray &receipt, const QString &label)
{
    // A line may start with the printer's style codes (bold for the total).
    const QRegularExpression line(QStringLiteral(R"((?:^|\n)(?:\x1b.[\x00-\x02])*%1 +(-?)([0-9]+)\.([0-9]{2}) *(?:\n|$))")
                                      .arg(QRegularExpression::escape(label)));
    const auto match = line.match(QString::fromLatin1(receipt));
    if (!match.hasMatch())
        return std::nullopt;
    const std::int64_t cents = match.captured(2).toLongLong() * 100 + match.captured(3).toLongLong();
    return match.captured(1).isEmpty() ? cents : -cents;
}

// A receipt's figures: what its total lines print, and whether they add up to
// its TOTAL (the subtotal, less the discount, plus the tax).
struct PrintedTotals
{
    std::optional<std::int64_t> subtotal, discount, tax, total;

    static PrintedTotals of(const QByteArray &receipt)
    {
        return {printedCents(receipt, QStringLiteral("Subtotal")), printedCents(receipt, QStringLiteral("Discount")),
                printedCents(receipt, QStringLiteral("Tax")), printedCents(receipt, QStringLiteral("TOTAL"))};
    }

    // The discount prints as a negative amount ("-3.50"); a receipt without one adds none.
    bool addUp() const
    {
        return subtotal && tax && total && *subtotal + discount.value_or(0) + *tax == *total;
    }
};

} // namespace orvek::test
