/*
 * Checks the member form's fields and matches members with roles. The functions hold no state and
 * work from their arguments alone. A check returns the message to show or an empty string, so
 * callers can both display the result and test it for emptiness.
 */
#include "people/screens/users/models/user_form.h"
#include "core/utils/name_check.h"

#include <algorithm>

namespace orvek::userform {

namespace {

bool isSixDigits(const QString &text)
{
    // The size check rules out empty text, which all_of would accept. The range is ASCII only,
    // whereas QChar::isDigit() would also let digits of other scripts through.
    return text.size() == 6 && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

QString nameMessage(const QString &name)
{
    return namecheck::problem(names::NameKind::Member, name, QStringLiteral("Name is required"));
}

QString pinMessage(const QString &pin)
{
    if (pin.isEmpty())
        return QStringLiteral("PIN is required");
    return isSixDigits(pin) ? QString() : QStringLiteral("PIN must be exactly 6 digits");
}

QString confirmPinMessage(const QString &confirm, const QString &pin)
{
    if (confirm.isEmpty())
        return QStringLiteral("Confirm PIN is required");
    if (!isSixDigits(confirm))
        return QStringLiteral("Confirm PIN must be exactly 6 digits");
    // Reached only with six digits: "123457" against "123456" gives the mismatch message.
    return confirm == pin ? QString() : QStringLiteral("PINs do not match");
}

QString roleMessage(const QString &roleId)
{
    return roleId.isEmpty() ? QStringLiteral("Role is required") : QString();
}

QString roleText(const UsersModel &member, const QList<StoreRolesModel> &roles)
{
    if (!member.roleId)
        return QStringLiteral("No Rolexxxx");
    for (const StoreRolesModel &role : roles) {
        if (role.id == member.roleId || role.code == member.roleId)
            return role.name ? *role.name : QStringLiteral("No Role2222");
    }
    return QStringLiteral("No Role111");
}

// With a role of id "7" and code "cashier", a member holding "cashier" comes out with role id "7".
// When no role matches, the value stays as it was.
StaffRank::Member rankedMember(const UsersModel &member, const QList<StoreRolesModel> &roles)
{
    QString roleId = member.roleId.value_or(QString());
    for (const StoreRolesModel &role : roles) {
        if (role.id == member.roleId || role.code == member.roleId) {
            roleId = role.idText();
            break;
        }
    }
    return {member.idText(), roleId, member.owner()};
}

QList<StoreRolesModel> matchingRoles(const QList<StoreRolesModel> &roles, const QString &search)
{
    // " Man " becomes "man" and finds "Manager"; blanks alone count as no search.
    const QString wanted = search.trimmed().toLower();
    if (wanted.isEmpty())
        return roles;
    QList<StoreRolesModel> matching;
    for (const StoreRolesModel &role : roles)
        if (role.nameText().toLower().contains(wanted))
            matching.append(role);
    return matching;
}

} // namespace orvek::userform
