#pragma once

#include "restaurant/models/tables_model.h"
#include "restaurant/services/restaurant_delete.h"

#include <QCoroTask>
#include <QVariantMap>
#include <optional>

namespace orvek {

class BackendClient;

// A refused table write: "code" for a code the store already uses, "_general"
// for anything else.
using TableFieldErrors = QVariantMap;

// Reads and writes of "restaurant_tables" as the floor plan and the table
// lists keep them. Holds nothing but the client; nothing raises.
class TablesServices
{
public:
    explicit TablesServices(BackendClient &client);

    // The store's tables (only the floor's when one is given), by label;
    // nothing when the read fails or a row cannot be read.
    QCoro::Task<std::optional<QList<TablesModel>>> getTables(std::optional<QString> floorId = std::nullopt) const;
    // Nothing when stored. Status, position and size are the backend's defaults.
    // A session that could not be renewed answers "_general" with the sign-in
    // message; any other refusal "Could not save the table: " and the backend's words.
    QCoro::Task<std::optional<TableFieldErrors>> createTable(TablesModel table) const;
    // Nothing when stored or when the record has no id. The position is sent
    // only when set; status, lock, size and rotation never.
    QCoro::Task<std::optional<TableFieldErrors>> updateTable(TablesModel table) const;
    // Not deleted without an id or on failure; a table with an open order, or a
    // member without the right, is refused with words for the person.
    QCoro::Task<RestaurantDeleteOutcome> deleteTable(std::optional<QString> id) const;

    static constexpr const char *kCodeInUse = "This table code is already in use.";
    static constexpr const char *kSignInExpired = "Your sign-in has expired. Please sign in again.";
    static constexpr const char *kCouldNotSave = "Could not save the table: ";

private:
    QCoro::Task<std::optional<TableFieldErrors>> writeTable(QString operation, TablesModel table, bool creating) const;

    BackendClient *client_;
};

} // namespace orvek
