/*
 * Checks an order line's amount and price against upper limits and returns a translated refusal,
 * or nothing when they pass.
 */
#include "sales/screens/billing/models/line_bounds.h"

#include "core/translations/app_translations.h"
#include "core/utils/number_text.h"

#include <cmath>

namespace orvek::linebounds {

std::optional<QString> amountProblem(double amount)
{
    // Only the top is bounded: 99999 passes, 99999.5 is refused, and zero or a negative amount
    // passes.
    if (std::isfinite(amount) && amount <= largestAmount)
        return std::nullopt;
    return trParams(QStringLiteral("quantity_too_large"), {{QStringLiteral("max"), plainNumber(largestAmount, 3)}});
}

std::optional<QString> priceProblem(Money price)
{
    if (price <= largestUnitPrice)
        return std::nullopt;
    return trParams(QStringLiteral("price_too_large"),
                    {{QStringLiteral("max"), QString::fromStdString(moneybounds::kLargestPrice.text())}});
}

std::optional<QString> lineProblem(const ProductModel &line)
{
    // A weighed line with no weight yet counts as 0 and passes.
    const double amount = line.isWeighed() ? line.weight.value_or(0.0) : line.currentQuantity().toDouble();
    // The amount goes first, so a line over both limits reports only its amount.
    if (auto problem = amountProblem(amount))
        return problem;
    return priceProblem(line.priceValue());
}

} // namespace orvek::linebounds
