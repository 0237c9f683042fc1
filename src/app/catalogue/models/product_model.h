#pragma once

#include "core/utils/json_fields.h"
#include "catalogue/models/shared_text.h"
#include "money/money.h"

#include <QObject>
#include <variant>

namespace orvek {

// The unit of a product or line: counted pieces or weighed kilograms.
enum class ProductUnit { qty, kg };

QString productUnitName(ProductUnit unit);
// Exact names only: "KG" is refused.
ProductUnit productUnitFromName(const std::string &name);

// A line's quantity keeps whether it is a whole number or a real, as the JSON it
// came from did: a held order written back must not turn 2 into 2.0.
class Quantity
{
public:
    Quantity() : value_(qint64{0}) {}
    static Quantity whole(qint64 n) { return Quantity(n); }
    static Quantity real(double d) { return Quantity(d); }
    static Quantity fromJson(const Json &number);

    bool isWhole() const { return std::holds_alternative<qint64>(value_); }
    double toDouble() const
    {
        return isWhole() ? static_cast<double>(std::get<qint64>(value_)) : std::get<double>(value_);
    }
    Json toJson() const;

    // Whole plus whole stays whole; anything with a real becomes real.
    Quantity operator+(const Quantity &other) const;
    bool operator==(const Quantity &other) const = default;

private:
    explicit Quantity(qint64 n) : value_(n) {}
    explicit Quantity(double d) : value_(d) {}
    std::variant<qint64, double> value_;
};

// The product's metadata object: unit and a line's free note.
struct Metadata
{
    ProductUnit unit = ProductUnit::qty;
    std::optional<QString> note;

    static Metadata fromJson(const Json &json);
    Json toJson() const;
    bool operator==(const Metadata &) const = default;
};

struct ProductChanges;

// A catalogue product, and also a cart line: then it carries the line's quantity
// or weight, tax amount, kitchen status, portion, price list and line id. Lines are
// values: a change builds a copy (copyWith) that replaces the line, so no two lines
// ever share a quantity. A catalogue holds 100,000 of them: the fields most
// products leave empty or share are SharedText, 8 bytes each.
struct ProductModel
{
    Q_GADGET
    Q_PROPERTY(QString id READ idText)
    Q_PROPERTY(QString name READ nameText)
    Q_PROPERTY(QString code READ codeText)
    // Where the picture loads from on this terminal (the row keeps its key).
    Q_PROPERTY(QString imageUrl READ imageAddress)
    Q_PROPERTY(QString categoryId READ categoryIdText)
    Q_PROPERTY(qint64 priceCents READ priceCents)
    Q_PROPERTY(double quantity READ quantityValue)
    Q_PROPERTY(double weight READ weightValue)
    Q_PROPERTY(bool weighed READ isWeighed)
    Q_PROPERTY(QString note READ noteText)
    Q_PROPERTY(QString portionName READ portionNameText)
    Q_PROPERTY(QString kotSendStatus READ kotSendStatusText)
    Q_PROPERTY(QString lineId READ lineIdText)
public:
    std::optional<QString> id;
    SharedText storeId;
    SharedText brandProductId;
    SharedText categoryId;
    SharedText taxId;
    std::optional<QString> name;
    std::optional<Money> price;
    SharedText sku;
    std::optional<QString> code;
    SharedText imageUrl;
    std::optional<Metadata> metadata;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;
    std::optional<bool> isActive;
    std::optional<bool> sendToKitchen;
    // The line's tax amount.
    std::optional<Money> tax;
    // Absent: 1 when unit is qty, 0.0 otherwise (an absent unit is not qty).
    std::optional<Quantity> quantity;
    std::optional<ProductUnit> unit;
    std::optional<double> weight;
    SharedText kotSendStatus;
    std::optional<bool> hasPortions;
    SharedText portionId;
    SharedText portionName;
    SharedText priceListId;
    SharedText lineId;
    std::optional<QList<qint64>> printerNumbers;

    Quantity currentQuantity() const;
    // Weighed when the metadata says kg; a line without metadata is counted.
    bool isWeighed() const { return metadata && metadata->unit == ProductUnit::kg; }

    QString idText() const { return id.value_or(QString()); }
    QString nameText() const { return name.value_or(QString()); }
    QString codeText() const { return code.value_or(QString()); }
    QString imageUrlText() const { return imageUrl.value_or(QString()); }
    QString imageAddress() const;
    QString categoryIdText() const { return categoryId.value_or(QString()); }
    Money priceValue() const { return price.value_or(Money()); }
    qint64 priceCents() const { return priceValue().cents(); }
    double quantityValue() const { return currentQuantity().toDouble(); }
    double weightValue() const { return weight.value_or(0.0); }
    Money taxValue() const { return tax.value_or(Money()); }
    QString noteText() const { return metadata ? metadata->note.value_or(QString()) : QString(); }
    QString portionNameText() const { return portionName.value_or(QString()); }
    QString kotSendStatusText() const { return kotSendStatus.value_or(QString()); }
    QString lineIdText() const { return lineId.value_or(QString()); }

    ProductModel copyWith(const ProductChanges &changes) const;

    static ProductModel fromJson(const Json &json);
    Json toJson() const;
    bool operator==(const ProductModel &) const = default;
};

// The fields copyWith may replace; an absent one keeps the line's value.
struct ProductChanges
{
    std::optional<QString> kotSendStatus;
    std::optional<QString> lineId;
    std::optional<Metadata> metadata;
    std::optional<QString> name;
    std::optional<QString> portionId;
    std::optional<QString> portionName;
    std::optional<Money> price;
    std::optional<QString> priceListId;
    std::optional<Quantity> quantity;
    std::optional<QString> storeId;
    std::optional<Money> tax;
    std::optional<ProductUnit> unit;
    std::optional<double> weight;
};

// The has-portions flag from the value of "product_prices" (present, not null).
bool hasPortionsFromPrices(const Json &prices);
// The printer numbers from the value of "product_printer_numbers" (present, not null).
QList<qint64> printerNumbersFromEntries(const Json &entries);

// Reads the rows straight into records (see product_list_reader.h).
QList<ProductModel> productModelFromJson(const std::string &text);

} // namespace orvek

Q_DECLARE_METATYPE(orvek::ProductModel)
