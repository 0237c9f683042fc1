/*
 * Declares a permission record with its JSON conversions; each field is optional, so code that
 * reads one has to choose its own fallback for an unset value.
 */
#pragma once

#include "core/utils/json_fields.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace orvek {

// A row of the permission catalogue "auth_permissions".
struct AuthPermissionModel
{
    std::optional<QString> id;
    std::optional<QString> code;
    std::optional<QString> name;
    std::optional<QString> description;
    std::optional<QDateTime> createdAt;

    static AuthPermissionModel fromJson(const Json &json);
    Json toJson() const;
};

QList<AuthPermissionModel> authPermissionModelFromJson(const QString &text);

} // namespace orvek
