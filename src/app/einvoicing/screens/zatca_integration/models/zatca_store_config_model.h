#pragma once

#include "einvoicing/screens/zatca_integration/models/zatca_onboard_model.h"

namespace orvek::zatca {

// One row of "zatca_store_config": the store's e-invoicing configuration. A
// record with every member null is the value before anything has been read.
struct ZatcaStoreConfigModel
{
    std::optional<QString> storeId;
    std::optional<QString> vatNumber;
    std::optional<QString> egsReference;
    std::optional<QString> coreMerchantId;
    std::optional<QString> coreEgsId;
    std::optional<QString> coreOnboardingId;
    std::optional<QString> csrDataId;
    std::optional<QString> csrSchemaVersion;
    std::optional<QString> csid;
    std::optional<QString> complianceCsid;
    std::optional<QDateTime> certificateValidFrom;
    std::optional<QDateTime> certificateValidTo;
    std::optional<bool> zatcaEnabled;
    std::optional<QString> onboardingStatus;
    std::optional<Json> lastErrorMessage;
    std::optional<QDateTime> lastSyncedAt;
    std::optional<Meta> meta;

    static ZatcaStoreConfigModel fromJson(const Json &json);
    Json toJson() const;
    bool operator==(const ZatcaStoreConfigModel &) const = default;

    // The private key in "meta" (zatca_response, payload, privateKey); empty when any is missing.
    QString privateKey() const;
    // "organizationName" of the payload's "csrJson"; empty when missing.
    QString organizationName() const;
};

} // namespace orvek::zatca
