/*
 * Turns what is typed into the line editor's fields into the texts and totals it shows, then into
 * the map handed back on confirm. load must come first, since it sets the tax rate used by later
 * sums. The setters trim the text, store it and recompute through showRows, which announces the
 * figures. Price and gross rewrite each other, so two flags mark which one is being typed.
 */
#include "sales/screens/billing/controllers/line_editor_form.h"

#include "core/utils/number_text.h"
#include "sales/screens/billing/models/line_bounds.h"
#include "catalogue/models/product_model.h"

#include <QRegularExpression>

#include <cmath>

namespace orvek {

namespace lineeditor {

// Not a number counts as 0 for the live figures.
double numberOr0(const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : 0.0;
}

QString twoDecimals(Money value)
{
    return QString::fromStdString(value.text());
}

// A field's text as money: the decimal typed, half-up to cents; 0 when it is no number.
Money moneyOr0(const QString &text)
{
    // The exact decimal is tried first; the double is only the fallback for text that Money::parse
    // turns down, such as an empty field.
    return Money::parse(text.toStdString()).value_or(Money::ofDouble(numberOr0(text)));
}

} // namespace lineeditor

using lineeditor::numberOr0;
using lineeditor::moneyOr0;
using lineeditor::twoDecimals;

LineEditorForm::LineEditorForm(QObject *parent) : QObject(parent) {}

QString LineEditorForm::keptNumber(const QString &text, int decimals)
{
    // ASCII digits only: what the field keeps must read back as that number.
    const QRegularExpression leading(QStringLiteral("^[0-9]*\\.?[0-9]{0,%1}").arg(decimals));
    // Extra decimals are cut, not rounded: with 3 decimals "12.3456" stays "12.345". A sign or
    // letter in front leaves an empty text.
    return leading.match(text).captured(0);
}

void LineEditorForm::load(const QVariant &value, double taxRatePercent)
{
    const ProductModel line = value.value<ProductModel>();
    weighed_ = line.isWeighed();
    taxRate_ = PercentRate::ofDouble(taxRatePercent);
    name_ = line.name.value_or(QString());
    const double quantity = line.currentQuantity().toDouble();
    // A quantity of 0 opens as 1, while a weighed line without a weight opens at 0. Set before
    // showRows, which reads the amount back from this text.
    amountText_ = plainReal(weighed_ ? line.weight.value_or(0.0) : (quantity == 0 ? 1.0 : quantity), 3);
    const Money price = line.priceValue();
    priceText_ = line.price ? twoDecimals(price) : QString();
    grossText_ = twoDecimals(withTax(price));
    showRows(price);
    emit loaded();
    emit nameChanged();
}

void LineEditorForm::setName(const QString &name)
{
    if (name_ == name)
        return;
    name_ = name;
    emit nameChanged();
}

double LineEditorForm::amount() const
{
    return numberOr0(amountText_);
}

Money LineEditorForm::withTax(Money price) const
{
    const ExactAmount exact = ExactAmount::of(price);
    // Rounded once, after the tax is added: 10.00 at 19 % gives 11.90.
    return (exact + exact.percent(taxRate_)).rounded();
}

void LineEditorForm::showRows(Money price)
{
    const ExactAmount base = lineBase(price, DecimalQuantity::ofDouble(amount()));
    const Money subtotal = base.rounded();
    // Taken from the unrounded base: 0.026 of 1.00 at 19 % shows subtotal 0.03 but tax 0.00, where
    // the rounded 0.03 would give 0.01.
    const Money tax = base.percent(taxRate_).rounded();
    subtotalText_ = twoDecimals(subtotal);
    taxText_ = twoDecimals(tax);
    totalText_ = twoDecimals(subtotal + tax);
    emit figuresChanged();
}

void LineEditorForm::setAmountText(const QString &text)
{
    amountText_ = keptNumber(text, 3);
    showRows(moneyOr0(priceText_));
}

void LineEditorForm::setPriceText(const QString &text)
{
    priceText_ = keptNumber(text, 2);
    // A write arriving while the gross drives is an echo of the new price. Recomputing here would
    // overwrite the typed gross: 9.99 at 19 % gives 8.39, which leads back to 9.98.
    if (grossDriving_) {
        emit figuresChanged();
        return;
    }
    priceDriving_ = true;
    const Money price = moneyOr0(priceText_);
    grossText_ = twoDecimals(withTax(price));
    showRows(price);
    priceDriving_ = false;
}

void LineEditorForm::setGrossText(const QString &text)
{
    grossText_ = keptNumber(text, 2);
    if (priceDriving_) {
        emit figuresChanged();
        return;
    }
    grossDriving_ = true;
    // gross ÷ (1 + rate ÷ 100), half-up to cents; a rate of -100 % or below has no price.
    const std::int64_t hundredPercent = 100 * 10000;
    const std::int64_t factor = hundredPercent + taxRate_.tenThousandths();
    // At 19 % the factor is 1190000, so a gross of 11.90 becomes 10.00.
    const Money net = factor > 0 ? moneyOr0(grossText_).scaledBy(hundredPercent, factor) : Money();
    const Money price = max(Money(), net);
    priceText_ = twoDecimals(price);
    // The rows of the price the line will have.
    showRows(price);
    grossDriving_ = false;
}

void LineEditorForm::setProblem(const QString &problem)
{
    if (problem_ == problem)
        return;
    problem_ = problem;
    emit problemChanged();
}

QVariant LineEditorForm::confirm()
{
    bool isNumber = false;
    const double quantity = amountText_.toDouble(&isNumber);
    // An unfinished amount leaves problem_ as it was.
    if (amountText_.isEmpty() || !isNumber || !(quantity > 0))
        return {};
    const Money price = moneyOr0(priceText_);
    if (auto refused = linebounds::amountProblem(quantity)) {
        setProblem(*refused);
        return {};
    }
    if (auto refused = linebounds::priceProblem(price)) {
        setProblem(*refused);
        return {};
    }
    setProblem({});
    // The price travels as text so that the reader can parse the exact decimal.
    return QVariantMap{{QStringLiteral("name"), name_},
                       {QStringLiteral("quantity"), quantity},
                       {QStringLiteral("price"), QString::fromStdString(price.text())}};
}

} // namespace orvek
