#pragma once

#include "core/services/store_row_delete.h"
#include "json/ordered_json_fwd.h"

#include <QCoroTask>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <vector>

namespace orvek {

class BackendClient;

// A refused catalogue write: one entry, a field name ("name", "code", "label",
// "barcode") or "_general", to a fixed English message. Product writes that
// succeed answer {"success": true, "id": ...} in the same shape.
using CatalogueWriteAnswer = QVariantMap;

// How one uniquely keyed write turns a backend refusal into an answer.
struct UniqueKeyRules
{
    QString operation;
    // The field entry a refusal's message names (tested lower-cased), if any:
    // answered without reporting.
    std::function<std::optional<CatalogueWriteAnswer>(const QString &lowerMessage)> fieldOf;
    // The "_general" text of any other backend refusal, from the message as received.
    std::function<QString(const QString &message)> generalText;
    // Product writes answer nothing (and report nothing) when the session could
    // not be renewed; the others answer their general map, reported.
    bool nothingWhenRenewalFails = false;
};

// Runs a create or update of a uniquely keyed row, renewing the session and
// repeating once after an authorisation refusal. `success` is the answer when
// the write went through (nothing for most writes, the product's id map for
// products). Never raises.
QCoro::Task<std::optional<CatalogueWriteAnswer>> writeUniquelyKeyed(UniqueKeyRules rules,
                                                                    std::function<QCoro::Task<Json>()> write,
                                                                    std::optional<CatalogueWriteAnswer> success);

// Rules for rows whose unique keys are told apart by their names in the refusal
// ("price_lists_store_id_code_key" -> "code"); any other refusal answers the
// prefix followed by the backend's message.
struct NamedUniqueKey
{
    const char *constraint;
    const char *field;
    const char *message;
};
UniqueKeyRules namedKeyRules(QString operation, std::vector<NamedUniqueKey> keys, QString otherRefusalPrefix);

// A record's writer form sent as a new row of the signed-in store: "id",
// "created_at" and "updated_at" dropped, "store_id" set in its place.
QCoro::Task<std::optional<CatalogueWriteAnswer>> createStoreRecord(BackendClient &client, QString table,
                                                                   UniqueKeyRules rules, Json form);
// The same form, less "store_id" too, written over the signed-in store's row of the
// record's id.
QCoro::Task<std::optional<CatalogueWriteAnswer>> updateStoreRecord(BackendClient &client, QString table,
                                                                   UniqueKeyRules rules, Json form);

// The rows hanging off one product, replaced by a new set. The new set is written
// first (an upsert on the row's unique key), then the product's other rows are
// deleted, so a failure between the two leaves old and new rows, never fewer.
struct ProductRowsReplacement
{
    QString operation;
    QString table;
    QString productId;
    QString uniqueKey; // the on-conflict columns, product_id first
    // Prices and portion types report a failure ("<operation> Exception: ..."); the
    // printer mappings only log it ("<operation> Error: ...").
    bool report = true;
};

// True when the product's rows are the given ones. Never raises; a failure is
// logged (and reported as the replacement says). No session renewal here.
QCoro::Task<bool> replaceProductRows(BackendClient &client, ProductRowsReplacement replacement, Json rows);

} // namespace orvek
