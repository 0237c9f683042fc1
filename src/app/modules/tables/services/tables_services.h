#pragma once

#include "modules/tables/models/tables_model.h"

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
    QCoro::Task<std::optional<TableFieldErrors>> createTable(TablesModel table) const;
    // Nothing when stored or when the record has no id. The position is sent
    // only when set; status, lock, size and rotation never.
    QCoro::Task<std::optional<TableFieldErrors>> updateTable(TablesModel table) const;
    // True once deleted; nothing without an id or on failure.
    QCoro::Task<std::optional<bool>> deleteTable(std::optional<QString> id) const;

    static constexpr const char *kCodeInUse = "This table code is already in use.";

private:
    QCoro::Task<std::optional<TableFieldErrors>> writeTable(QString operation, TablesModel table, bool creating) const;

    BackendClient *client_;
};

} // namespace orvek
