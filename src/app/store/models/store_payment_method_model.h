#pragma once

#include "core/utils/json_fields.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace orvek {

// One value a payment line collects (a reference number, the cash tendered).
struct MetaField
{
    std::optional<QString> key;
    std::optional<QString> type; // "amount" is numeric
    std::optional<QString> label;
    std::optional<bool> required;
    std::optional<bool> readonly;
    std::optional<qint64> maxLength;

    bool isAmount() const { return type.value_or(QString()) == QStringLiteral("amount"); }

    static MetaField fromJson(const Json &json);
    Json toJson() const;
};

struct Ui
{
    QList<MetaField> metaFields; // never null: an absent key reads as empty
    std::optional<bool> collectMeta;

    static Ui fromJson(const Json &json);
    Json toJson() const;
};

struct Validation
{
    std::optional<bool> requireReference;
    std::optional<bool> requiresCustomer;

    static Validation fromJson(const Json &json);
    Json toJson() const;
};

struct Print
{
    std::optional<bool> showChange;
    std::optional<bool> showTendered;
    std::optional<bool> showReference;
    std::optional<bool> showMaskedCard;

    static Print fromJson(const Json &json);
    Json toJson() const;
};

struct MethodMetadata
{
    std::optional<Ui> ui;
    std::optional<QString> icon;
    std::optional<Print> print;
    std::optional<Validation> validation;

    static MethodMetadata fromJson(const Json &json);
    Json toJson() const;
};

// How the store uses one catalogue method: a row of "store_payment_methods". The
// checkout reads its methods through procedures that add the catalogue's code,
// label, tender group and metadata to the row; the settings screen reads the row.
struct StorePaymentMethodModel
{
    std::optional<QString> storeId;
    std::optional<QString> methodId;
    std::optional<QString> code;
    std::optional<QString> label;
    std::optional<QString> tenderGroup;
    std::optional<bool> requiresReference;
    std::optional<bool> isEnabled;
    std::optional<bool> enabledForSale;
    std::optional<bool> enabledForRefund;
    std::optional<bool> allowSplit;
    std::optional<bool> allowDeclare;
    std::optional<qint64> displayOrder;
    std::optional<double> surchargePercent;
    std::optional<double> discountPercent;
    std::optional<MethodMetadata> metadata;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;

    QString methodIdText() const { return methodId.value_or(QString()); }
    QString lowerCode() const { return code.value_or(QString()).toLower(); }
    // The values a line of this method collects; empty unless "collect_meta" is on.
    QList<MetaField> collectedFields() const;

    static StorePaymentMethodModel fromJson(const Json &json);
    Json toJson() const;
    // The row as an upsert writes it: the table's own columns but "metadata", which
    // the settings screen never reads and so must not overwrite.
    Json toUpsertJson() const;
};

// Decodes a JSON list of methods; one malformed element fails the whole list.
QList<StorePaymentMethodModel> storePaymentMethodModelFromJson(const std::string &text);

} // namespace orvek
