#pragma once

#include "people/screens/users/models/users_model.h"

#include <QCoroTask>
#include <optional>

namespace orvek {

class BackendClient;

// The store's members: read over REST, made and changed through the member calls
// ("create_store_member", "update_member_info", "update_member_pin", "sign_out_member"), which
// check the role and the PIN on the backend. No operation raises: a failure is
// logged, reported (a refusal for want of a right is shown instead) and answered
// with nothing.
class UserService
{
public:
    explicit UserService(BackendClient &client);

    // Newest first, undated last.
    QCoro::Task<std::optional<QList<UsersModel>>> fetchUsers() const;
    // True once the backend answered the new member's id. A PIN another member of
    // the phone holds shows "User with the same PIN already exists.".
    QCoro::Task<std::optional<bool>> createUser(QString displayName, QString pin, QString roleId) const;
    // Sends "code" empty: the backend keeps the stored one.
    QCoro::Task<std::optional<bool>> updateUser(QString memberId, QString displayName, QString roleId,
                                                bool isActive) const;
    // Ends the member's sessions on the backend.
    QCoro::Task<std::optional<bool>> resetUserPin(QString memberId, QString pin) const;
    // Ends the member's sessions and the device tokens of every terminal the member
    // signed in on ("sign_out_member"): the member signs in again with the PIN.
    QCoro::Task<std::optional<bool>> signOutEverywhere(QString memberId) const;
    QCoro::Task<std::optional<bool>> deleteUser(QString memberId) const;
    // Neither reported nor retried: nothing when there is no such member or on failure.
    QCoro::Task<std::optional<UsersModel>> getUserById(QString memberId) const;

    static constexpr const char *kPinInUse = "User with the same PIN already exists.";

private:
    BackendClient *client_;
};

} // namespace orvek
