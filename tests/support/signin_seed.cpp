/*
 * Puts PINs and roles into the database of a TestBackend, so that a test starts from a known
 * sign-in state, and reads one-time codes back from the outbox log. grantRole() builds on
 * makeRole() and then points the member's row at the new role.
 */
#include "support/signin_seed.h"

#include "backend/auth/member_pins.h"
#include "backend/auth/pin_hash.h"
#include "backend/db/database.h"

#include <QFile>
#include <QRegularExpression>
#include <QUuid>

namespace orvek::test {

void setMemberPin(TestBackend &backend, const TestBackend::Member &member, const std::string &pin)
{
    // Without a lookup key, as a PIN stored before keys existed: the first right
    // sign-in keys it.
    backend.sql("UPDATE store_members SET pin_hash = ?, pin_lookup = NULL WHERE id = ?",
                {backend::auth::hashPin(pin), member.memberId});
}

void setKeyedMemberPin(TestBackend &backend, const TestBackend::Member &member, const std::string &pin)
{
    // A connection for this call alone, beside the one TestBackend::sql() keeps to the same file;
    // it closes on return.
    backend::db::Database db((backend.dataDir() + "/orvek.sqlite").toStdString());
    backend::auth::setMemberPin(db, member.memberId, pin);
}

std::string makeRole(TestBackend &backend, const std::string &storeId, const std::vector<std::string> &granted,
                     const std::vector<std::string> &refused)
{
    // Made here rather than by the database, because the permission rows and the caller need the
    // same id.
    const std::string roleId = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    // Role names are one per store: a store's second made role is "Cashier 2".
    const auto made = backend.sql("SELECT COUNT(*) AS n FROM store_roles WHERE store_id = ? AND name LIKE 'Cashier%'",
                                  {storeId})[0]["n"].get<std::int64_t>();
    // The count is of stored names that begin with "Cashier": none gives "Cashier", two give
    // "Cashier 3".
    const std::string name = made == 0 ? std::string("Cashier") : "Cashier " + std::to_string(made + 1);
    backend.sql("INSERT INTO store_roles (id, store_id, code, name, created_at) "
                "VALUES (?, ?, 'cashier', ?, '2024-01-01T00:00:00.000+00:00')",
                {roleId, storeId, name});
    // The permission's id is looked up by its code within the insert, so a code that
    // auth_permissions does not hold adds no row and raises no error.
    const auto grant = [&](const std::string &code, bool allowed) {
        backend.sql("INSERT INTO store_role_permissions (store_role_id, permission_id, allowed, store_id, created_at) "
                    "SELECT ?, id, ?, ?, '2024-01-01T00:00:00.000+00:00' FROM auth_permissions WHERE code = ?",
                    {roleId, allowed, storeId, code});
    };
    for (const auto &code : granted)
        grant(code, true);
    // A refusal is a row of its own with allowed = false; a permission in neither list gets no row
    // at all.
    for (const auto &code : refused)
        grant(code, false);
    return roleId;
}

std::string grantRole(TestBackend &backend, const TestBackend::Member &member, const std::vector<std::string> &granted,
                      const std::vector<std::string> &refused)
{
    const std::string roleId = makeRole(backend, member.storeId, granted, refused);
    // Only the stored row changes: the caller's `member` keeps the roleId it had.
    backend.sql("UPDATE store_members SET role_id = ? WHERE id = ?", {roleId, member.memberId});
    return roleId;
}

std::string codeFromOutbox(const TestBackend &backend, const std::string &phone)
{
    QFile outbox(backend.dataDir() + "/outbox.log");
    // A log that cannot be opened, as before the first code is written, gives the same empty
    // answer as a log without a match.
    if (!outbox.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // "+91 90000 10001" becomes "919000010001". The pattern adds the plus sign itself, and bare
    // digits need no escaping in it.
    const QString digits = QString::fromStdString(phone).remove(QRegularExpression(QStringLiteral("[^0-9]")));
    const QRegularExpression line(QStringLiteral("OTP for \\+%1 \\(sms\\): (\\d{6})").arg(digits));
    std::string code;
    // Each match replaces the one before, so the code furthest down the log is returned.
    for (auto it = line.globalMatch(QString::fromUtf8(outbox.readAll())); it.hasNext();)
        code = it.next().captured(1).toStdString();
    return code;
}

} // namespace orvek::test
