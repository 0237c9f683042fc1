#pragma once

#include "core/utils/json_fields.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace orvek {

// A grant: one row of "store_role_permissions". Only `allowed` true counts as granted.
struct StoreRolePermissionsModel
{
    std::optional<QString> storeRoleId;
    std::optional<QString> permissionId;
    std::optional<bool> allowed;
    std::optional<QDateTime> createdAt;

    static StoreRolePermissionsModel fromJson(const Json &json);
    Json toJson() const;
};

QList<StoreRolePermissionsModel> storeRolePermissionsModelFromJson(const QString &text);

} // namespace orvek
