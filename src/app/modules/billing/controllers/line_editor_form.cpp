/*
 * Holds the texts of a line being edited and keeps its amount, net price, gross price and the
 * subtotal, tax and total rows in step. load() fills them from a product line and a tax rate;
 * after that the number setters cut their input to a plain number, work out what depends on it and
 * announce it through figuresChanged(). Two flags stop the price fields from driving each other
 * when a setter is entered again during that signal. confirm() checks amount and price and returns
 * the values, or an invalid QVariant.
 */
#include "modules/billing/controllers/line_editor_form.h"

#include "helpers/utils/number_text.h"
#include "modules/billing/models/line_bounds.h"
#include "modules/products/models/product_model.h"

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

QString twoDecimals(double value)
{
    return QString::number(value, 'f', 2);
}

} // namespace lineeditor

using lineeditor::numberOr0;
using lineeditor::twoDecimals;

LineEditorForm::LineEditorForm(QObject *parent) : QObject(parent) {}

// Keeps the leading part that reads as an unsigned decimal and drops the rest: with 3 decimals,
// "12.3456" becomes "12.345", while "-5" becomes empty.
QString LineEditorForm::keptNumber(const QString &text, int decimals)
{
    // ASCII digits only: what the field keeps must read back as that number.
    const QRegularExpression leading(QStringLiteral("^[0-9]*\\.?[0-9]{0,%1}").arg(decimals));
    return leading.match(text).captured(0);
}

void LineEditorForm::load(const QVariant &value, double taxRatePercent)
{
    const ProductModel line = value.value<ProductModel>();
    weighed_ = line.isWeighed();
    taxRate_ = std::isfinite(taxRatePercent) ? taxRatePercent : 0.0;
    name_ = line.name.value_or(QString());
    const double quantity = line.currentQuantity().toDouble();
    // A unit line with no quantity opens at 1, but a weighed line without a weight opens at 0,
    // which confirm() turns down until it is changed.
    amountText_ = plainReal(weighed_ ? line.weight.value_or(0.0) : (quantity == 0 ? 1.0 : quantity), 3);
    priceText_ = line.price ? twoDecimals(*line.price) : QString();
    const double price = line.price.value_or(0.0);
    grossText_ = twoDecimals(price + unitTax(price));
    showRows(price * amount(), (price + unitTax(price)) * amount());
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

double LineEditorForm::unitTax(double price) const
{
    return price * taxRate_ / 100.0;
}

void LineEditorForm::showRows(double subtotal, double total)
{
    subtotalText_ = twoDecimals(subtotal);
    totalText_ = twoDecimals(total);
    // Taken from the two rounded texts so that the rows add up: 10.004 and 10.506 show as 10.00
    // and 10.51, and the tax as 0.51, where the raw difference would show 0.50.
    taxText_ = twoDecimals(numberOr0(totalText_) - numberOr0(subtotalText_));
    emit figuresChanged();
}

void LineEditorForm::setAmountText(const QString &text)
{
    amountText_ = keptNumber(text, 3);
    const double price = numberOr0(priceText_);
    showRows(price * amount(), unitTax(price) * amount() + price * amount());
}

void LineEditorForm::setPriceText(const QString &text)
{
    priceText_ = keptNumber(text, 2);
    if (grossDriving_) {
        emit figuresChanged();
        return;
    }
    priceDriving_ = true;
    const double price = numberOr0(priceText_);
    const double tax = unitTax(price);
    grossText_ = twoDecimals(price + tax);
    showRows(price * amount(), price * amount() + tax * amount());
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
    const double gross = numberOr0(grossText_);
    const double net = gross / (1.0 + taxRate_ / 100.0);
    priceText_ = twoDecimals(net < 0 ? 0.0 : net);
    // Uses the unrounded net: at 20 percent a gross of 10.00 shows a price of 8.33, yet three
    // units give a subtotal of 25.00 and a total of 30.00.
    showRows(net * amount(), net * amount() + (gross - net) * amount());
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
    // Leaves the problem text as it was, unlike the limit checks below, which set it.
    if (amountText_.isEmpty() || !isNumber || !(quantity > 0))
        return {};
    const double price = numberOr0(priceText_);
    if (auto refused = linebounds::amountProblem(quantity)) {
        setProblem(*refused);
        return {};
    }
    if (auto refused = linebounds::priceProblem(price)) {
        setProblem(*refused);
        return {};
    }
    setProblem({});
    // For a weighed line the quantity entry carries the weight.
    return QVariantMap{{QStringLiteral("name"), name_},
                       {QStringLiteral("quantity"), quantity},
                       {QStringLiteral("price"), price}};
}

} // namespace orvek
