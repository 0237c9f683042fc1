#pragma once

#include "core/utils/json_fields.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace orvek {

// A method of the backend's catalogue ("payment_methods_master") that a store may offer.
struct PaymentMethodMasterModel
{
    std::optional<QString> id;
    std::optional<QString> code;
    std::optional<QString> label;
    std::optional<QString> tenderGroup;
    std::optional<bool> requiresReference;
    std::optional<bool> isActive;
    std::optional<bool> defaultEnabled;
    // Only whether the row had one: its content is never read here.
    bool hasMetadata = false;
    std::optional<QDateTime> createdAt;

    static PaymentMethodMasterModel fromJson(const Json &json);
    Json toJson() const;
};

QList<PaymentMethodMasterModel> paymentMethodMasterModelFromJson(const std::string &text);

// A "metadata" value as these records keep it: absent or null is false, an object
// true, anything else refuses the record.
bool paymentMetadataPresent(const Json &object);

} // namespace orvek
