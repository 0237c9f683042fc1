/*
 * Turns one product of the caller's store into a ZPL shelf label and answers with it both as text
 * and as a list of byte values. The request is checked first, then the product is read together
 * with its tax rate, and the store's currency code is read separately. From these the taxed price
 * text is made, and a ZplBuilder lays out name, price and barcode from top to bottom. A missing
 * price, rate, currency or barcode does not stop the label; a bad request or an unknown product
 * does.
 */
#include "backend/functions/label_and_render.h"

#include "backend/http/api_error.h"
#include "backend/rest/store_references.h"
#include "json/ordered_json.h"
#include "money/money_json.h"
#include "money/order_arithmetic.h"
#include "printing/zpl_builder.h"

#include <QString>

namespace orvek::backend::functions {

namespace {

// The refusal text in labelAndRender spells out the same 999, so the two must change together.
constexpr int kLabelMaxCopies = 999;

// Twelve digits, or thirteen whose last is the check digit of the first twelve.
bool labelIsEan13(const std::string &code)
{
    if (code.size() != 12 && code.size() != 13)
        return false;
    int sum = 0;
    for (size_t i = 0; i < code.size(); ++i) {
        if (code[i] < '0' || code[i] > '9')
            return false;
        // The thirteenth character must be a digit too, but stays out of the sum it is compared
        // with.
        if (i < 12)
            sum += (code[i] - '0') * (i % 2 == 0 ? 1 : 3);
    }
    // For 1234567890128 the weighted sum is 92, so 10 - 2 gives 8, which matches the last digit.
    // The outer % 10 turns a 10 into 0 when the sum ends in 0.
    return code.size() == 12 || (10 - sum % 10) % 10 == code[12] - '0';
}

std::string labelText(const Json &row, const char *key)
{
    const Json value = row.value(key, Json());
    return value.is_string() ? value.get<std::string>() : std::string();
}

} // namespace

rpc::CallResult labelAndRender(rpc::CallContext &context)
{
    const Json productId = context.body.value("product_id", Json());
    if (!productId.is_string() || productId.get<std::string>().empty())
        throw errors::badRequest("product_id is required.");
    const Json copiesValue = context.body.value("copies", Json());
    // The range is tested on the wide integer, before the narrowing to int below. A fraction, or a
    // number sent as 2.0, is not an integer to the JSON library and is refused.
    if (!copiesValue.is_number_integer() || copiesValue.get<long long>() < 1
        || copiesValue.get<long long>() > kLabelMaxCopies)
        throw errors::badRequest("copies must be a whole number from 1 to 999.");
    const int copies = int(copiesValue.get<long long>());

    const std::string &storeId = context.ownStore();
    rest::refuseAnotherStoresRows(context.db, storeId, context.body, {{"product_id", "products"}});
    // The caller's own store confines the lookup, its tax included.
    const auto found = context.db.query("SELECT p.name, p.price, p.barcode, t.rate FROM products p"
                                        " LEFT JOIN tax_configurations t ON t.id = p.tax_id AND t.store_id = p.store_id"
                                        " WHERE p.id = ? AND p.store_id = ?",
                                        {productId, storeId});
    if (found.empty())
        throw ApiError(404, "P0002", "Product not found");
    const Json &product = found.front();
    const auto settings =
        context.db.query("SELECT currency_code FROM store_settings WHERE store_id = ?", {storeId});
    const std::string currency = settings.empty() ? std::string() : labelText(settings.front(), "currency_code");

    const Json stored = product.value("price", Json());
    const auto price = stored.is_number() ? moneyFromJson(stored) : std::nullopt;
    // Prices are kept before tax; a shelf label shows what the customer pays, taxed
    // and rounded as the till rounds one piece.
    const Json storedRate = product.value("rate", Json());
    // The left join keeps a product without a tax configuration; its rate is then null and the
    // price stays untaxed.
    const auto rate = storedRate.is_null() ? std::nullopt : rateFromJson(storedRate);
    const Money base = price.value_or(Money());
    // A base of 10.00 whose tax for one piece comes to 1.80 is labelled 11.80.
    const Money payable = rate ? base + lineTax(base, DecimalQuantity::whole(1), *rate) : base;
    QString priceText = QString::fromStdString(payable.text());
    if (!currency.empty())
        priceText = QString::fromStdString(currency) + u' ' + priceText;
    const std::string barcode = labelText(product, "barcode");

    printing::ZplBuilder zpl;
    zpl.start().utf8().lineBreak();
    // The name may wrap to two lines of 30 dots, which end at 80, just above the price at 90; the
    // price in turn ends at 124, above the barcode at 140.
    zpl.fieldOrigin(20, 20).font('0', 30, 30).fieldBlock(380, 2).text(QString::fromStdString(labelText(product, "name")));
    zpl.lineBreak();
    zpl.fieldOrigin(20, 90).font('0', 34, 34).text(priceText).lineBreak();
    if (!barcode.empty()) {
        const QString code = QString::fromStdString(barcode);
        zpl.fieldOrigin(20, 140);
        // Code 128 is used both for a code that is not EAN-13 and for one the builder turns down
        // as EAN-13; either attempt uses the origin set above.
        if (!(labelIsEan13(barcode) && zpl.barcode(printing::ZplBarcode::Ean13, code, 70)))
            zpl.barcode(printing::ZplBarcode::Code128, code, 70);
        zpl.lineBreak();
    }
    zpl.quantity(copies).end();

    Json bytes = Json::array();
    // Where char is signed, a UTF-8 byte such as 0xC3 would come out as -61 instead of 195 without
    // this cast.
    for (const char byte : zpl.bytes())
        bytes.push_back(int(static_cast<unsigned char>(byte)));
    return rpc::CallResult::ok({{"ok", true},
                                {"output", "zpl"},
                                {"payload_base64", std::move(bytes)},
                                {"payload_text", zpl.zpl().toStdString()},
                                {"meta", {{"driver", "zpl"}}}});
}

} // namespace orvek::backend::functions
