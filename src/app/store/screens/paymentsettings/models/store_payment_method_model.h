#pragma once

#include "core/utils/json_fields.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace orvek {

// How the store uses one catalogue method: a row of "store_payment_methods".
// Checkout reads its own record of a method (PaymentMethodModel); this one is the
// settings screen's.
struct StorePaymentMethodModel
{
    std::optional<QString> storeId;
    std::optional<QString> methodId;
    std::optional<bool> isEnabled;
    std::optional<qint64> displayOrder;
    std::optional<double> surchargePercent;
    std::optional<double> discountPercent;
    bool hasMetadata = false; // see PaymentMethodMasterModel
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;
    std::optional<bool> enabledForSale;
    std::optional<bool> enabledForRefund;
    std::optional<bool> allowSplit;
    std::optional<bool> allowDeclare;

    QString methodIdText() const { return methodId.value_or(QString()); }

    static StorePaymentMethodModel fromJson(const Json &json);
    Json toJson() const;
    // The row as an upsert writes it: everything but "metadata", which this screen
    // never reads and so must not overwrite.
    Json toUpsertJson() const;
};

QList<StorePaymentMethodModel> storePaymentMethodModelFromJson(const std::string &text);

} // namespace orvek
