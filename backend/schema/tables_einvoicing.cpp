#include "backend/schema/table_groups.h"

namespace orvek::backend::schema {

namespace {

// Reading what the store registered needs the view right; writing (the client
// records an onboarding's outcome itself) needs the right to configure it.
rights::TableRights einvoicingRights()
{
    const rights::Rule read = rights::anyOf({"integration.zatca.view", "integration.zatca.configure"});
    const rights::Rule write = rights::code("integration.zatca.configure");
    return rights::tableRights(read, write, write, write);
}

} // namespace

// The store's registration with the e-invoicing authority: the form schemas it
// was registered from, its configuration and submitted values (one row each per
// store), a log of attempts, and the issued credentials, which only the
// backend's handlers ever read.
std::vector<Table> einvoicingTables()
{
    Table schemaCache{.name = "zatca_csr_schema_cache",
                      .columns = {uuidKey(), uuid("store_id").required().ref("stores", "CASCADE"),
                                  text("schema_version"), json("schema_json"), text("source"), createdAt()},
                      .indexes = {{"store_id"}},
                      .rights = einvoicingRights()};

    Table storeConfig{.name = "zatca_store_config",
                      .columns = {uuid("store_id").required().ref("stores", "CASCADE"), text("vat_number"),
                                  text("egs_reference"), text("core_merchant_id"), text("core_egs_id"),
                                  text("core_onboarding_id"), text("csr_data_id"), text("csr_schema_version"),
                                  text("csid"), text("compliance_csid"), timestamp("certificate_valid_from"),
                                  timestamp("certificate_valid_to"), boolean("zatca_enabled").defaults(false),
                                  text("onboarding_status"), json("last_error_message"), timestamp("last_synced_at"),
                                  json("meta"), createdAt(), timestamp("updated_at").defaultNow()},
                      .primaryKey = {"store_id"},
                      .rights = einvoicingRights()};

    Table csrData{.name = "zatca_store_csr_data",
                  .columns = {uuid("store_id").required().ref("stores", "CASCADE"), text("core_onboarding_id"),
                              text("schema_version"), json("data"), text("status"), json("last_error_message"),
                              createdAt(), timestamp("updated_at").defaultNow()},
                  .primaryKey = {"store_id"},
                  .rights = einvoicingRights()};

    Table events{.name = "zatca_onboarding_events",
                 .columns = {uuidKey(), uuid("store_id").required().ref("stores", "CASCADE"), text("event_type"),
                             text("message"), json("meta"), createdAt()},
                 .indexes = {{"store_id"}},
                 .rights = einvoicingRights()};

    // The private key, the CSID's secret and token, sealed with the data
    // directory's key; the certificate is public. Replaced only by a newly
    // issued certificate.
    Table credentials{.name = "zatca_egs_credentials",
                      .columns = {uuid("store_id").required().ref("stores", "CASCADE"),
                                  text("private_key_sealed").required(), text("secret_sealed"),
                                  text("binary_security_token_sealed"), text("certificate").required(),
                                  text("compliance_request_id"), text("onboarding_id"),
                                  timestamp("certificate_valid_from"), timestamp("certificate_valid_to"),
                                  createdAt(), timestamp("updated_at").defaultNow()},
                      .primaryKey = {"store_id"},
                      .access = Access::Private};

    return {schemaCache, storeConfig, csrData, events, credentials};
}

} // namespace orvek::backend::schema
