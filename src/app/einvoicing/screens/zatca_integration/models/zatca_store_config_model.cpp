/*
 * Maps a configuration row to and from JSON and offers shortcuts into the onboarding answer nested
 * in its "meta" column. That column is decoded with the same ZatcaOnboardModel code that produced
 * it, so a change to the answer's keys also affects rows already stored. The shortcuts walk
 * optional levels one by one and give an empty text as soon as one is absent.
 */
#include "einvoicing/screens/zatca_integration/models/zatca_store_config_model.h"

namespace orvek::zatca {

ZatcaStoreConfigModel ZatcaStoreConfigModel::fromJson(const Json &json)
{
    ZatcaStoreConfigModel config;
    config.storeId = jsonfield::text(json, "store_id");
    config.vatNumber = jsonfield::text(json, "vat_number");
    config.egsReference = jsonfield::text(json, "egs_reference");
    config.coreMerchantId = jsonfield::text(json, "core_merchant_id");
    config.coreEgsId = jsonfield::text(json, "core_egs_id");
    config.coreOnboardingId = jsonfield::text(json, "core_onboarding_id");
    config.csrDataId = jsonfield::text(json, "csr_data_id");
    config.csrSchemaVersion = jsonfield::text(json, "csr_schema_version");
    // Both csid columns are read as text here, whereas Payload holds its members of the same names
    // as integers.
    config.csid = jsonfield::text(json, "csid");
    config.complianceCsid = jsonfield::text(json, "compliance_csid");
    config.certificateValidFrom = jsonfield::dateTime(json, "certificate_valid_from");
    config.certificateValidTo = jsonfield::dateTime(json, "certificate_valid_to");
    config.zatcaEnabled = jsonfield::boolean(json, "zatca_enabled");
    config.onboardingStatus = jsonfield::text(json, "onboarding_status");
    // Stays raw JSON, so a text, an object or a list can be carried through toJson without a fixed
    // shape.
    config.lastErrorMessage = jsonfield::any(json, "last_error_message");
    config.lastSyncedAt = jsonfield::dateTime(json, "last_synced_at");
    // A present "meta" is decoded through all its nested records, so a wrongly typed key deep
    // inside it makes the read of the whole row fail.
    config.meta = jsonfield::record<Meta>(json, "meta");
    return config;
}

Json ZatcaStoreConfigModel::toJson() const
{
    using jsonfield::value;
    return Json{{"store_id", value(storeId)},
                {"vat_number", value(vatNumber)},
                {"egs_reference", value(egsReference)},
                {"core_merchant_id", value(coreMerchantId)},
                {"core_egs_id", value(coreEgsId)},
                {"core_onboarding_id", value(coreOnboardingId)},
                {"csr_data_id", value(csrDataId)},
                {"csr_schema_version", value(csrSchemaVersion)},
                {"csid", value(csid)},
                {"compliance_csid", value(complianceCsid)},
                {"certificate_valid_from", value(certificateValidFrom)},
                {"certificate_valid_to", value(certificateValidTo)},
                {"zatca_enabled", value(zatcaEnabled)},
                {"onboarding_status", value(onboardingStatus)},
                {"last_error_message", value(lastErrorMessage)},
                {"last_synced_at", value(lastSyncedAt)},
                {"meta", value(meta)}};
}

// Needs the answer stored by toJson, not by toJsonWithoutSecrets, because the latter drops
// "privateKey" and this would then return an empty text.
QString ZatcaStoreConfigModel::privateKey() const
{
    // The checks run from the outside in and stop at the first absent level; reordering them would
    // dereference an empty optional.
    if (!meta || !meta->zatcaResponse || !meta->zatcaResponse->payload)
        return {};
    return meta->zatcaResponse->payload->privateKey.value_or(QString());
}

QString ZatcaStoreConfigModel::organizationName() const
{
    // Goes one level deeper than privateKey, so csrJson has to be tested as well before it is
    // dereferenced.
    if (!meta || !meta->zatcaResponse || !meta->zatcaResponse->payload || !meta->zatcaResponse->payload->csrJson)
        return {};
    return meta->zatcaResponse->payload->csrJson->organizationName.value_or(QString());
}

} // namespace orvek::zatca
