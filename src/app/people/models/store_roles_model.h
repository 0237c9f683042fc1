#pragma once

#include "core/utils/json_fields.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

namespace orvek {

// A role of the store: one row of "store_roles"; members refer to it by id (or code).
struct StoreRolesModel
{
    Q_GADGET
    Q_PROPERTY(QString id READ idText)
    Q_PROPERTY(QString name READ nameText)
    Q_PROPERTY(bool isDefaultRole READ isDefaultRole)
public:
    std::optional<QString> id;
    std::optional<QString> storeId;
    std::optional<QString> authRoleId;
    std::optional<QString> code;
    std::optional<QString> name;
    std::optional<QString> description;
    std::optional<QDateTime> createdAt;

    QString idText() const { return id.value_or(QString()); }
    QString nameText() const { return name.value_or(QString()); }
    // A "Default role" is one every store starts with: made by the store's
    // onboarding (codes "owner" and "cashier") or bound to a platform role
    // ("auth_role_id" naming another role than itself: the editor saves a role with
    // its own id there). Every other role is a "Custom role" the store made.
    bool isDefaultRole() const;

    static StoreRolesModel fromJson(const Json &json);
    Json toJson() const;
};

QList<StoreRolesModel> storeRolesModelFromJson(const std::string &text);

} // namespace orvek
