// The member editor's field rules and the role texts of the users list.
#include "people/screens/users/models/user_form.h"
#include "core/translations/app_translations.h"

#include <gtest/gtest.h>

using namespace orvek;

namespace {

// Checks the texts behind the member editor and the users list on models filled by hand. The
// message functions take what was typed and return an empty string when it will do, or the message
// to show; roleText and shownName pick a name from a member's data. The field and role text tests
// run tables of cases, the last one calls the functions directly.
TEST(UserForm, FieldChecks)
{
    struct Case
    {
        const char *what;
        QString message;
        const char *expected;
    };
    // The name limit is tested on both sides: 60 letters pass here and 61 are refused after the
    // loop. The three invisible characters are not white space to Qt, so trimming alone would let
    // them through. The Arabic digits are digits in Unicode, yet a PIN takes 0 to 9. A
    // confirmation is checked for being empty, then for its length, then for a match, so "1234" is
    // told about its length.
    const Case cases[] = {
        {"a name", userform::nameMessage("Asha"), ""},
        {"spaces are no name", userform::nameMessage("  "), "Name is required"},
        {"invisible characters are no name", userform::nameMessage(QString::fromUtf8("\u200B\u3164\u2800")),
         "Name is required"},
        {"as long as a member's name may be", userform::nameMessage(QString(60, u'A')), ""},
        {"no name", userform::nameMessage(""), "Name is required"},
        {"six digits", userform::pinMessage("012345"), ""},
        {"no PIN", userform::pinMessage(""), "PIN is required"},
        {"five digits", userform::pinMessage("12345"), "PIN must be exactly 6 digits"},
        {"six letters", userform::pinMessage("abcdef"), "PIN must be exactly 6 digits"},
        {"other digits", userform::pinMessage(QString::fromUtf8("١٢٣٤٥٦")), "PIN must be exactly 6 digits"},
        {"matching", userform::confirmPinMessage("123456", "123456"), ""},
        {"no confirmation", userform::confirmPinMessage("", "123456"), "Confirm PIN is required"},
        {"short confirmation", userform::confirmPinMessage("1234", "123456"), "Confirm PIN must be exactly 6 digits"},
        {"different", userform::confirmPinMessage("654321", "123456"), "PINs do not match"},
        {"a role", userform::roleMessage("cashier"), ""},
        {"no role", userform::roleMessage(""), "Role is required"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.message, QString::fromUtf8(c.expected));
    }    EXPECT_EQ(userform::nameMessage(QString(61, u'A')),
              trParams(QStringLiteral("name_too_long"), {{QStringLiteral("max"), QStringLiteral("60")}}));
}

TEST(UserForm, RoleTextOfAMember)
{
    // The cases look roles up by id ("r2") and by code ("owner"). The third role has a code but no
    // name.
    QList<StoreRolesModel> roles(3);
    roles[0].id = "r1";
    roles[0].code = "owner";
    roles[0].name = "Owner";
    roles[1].id = "r2";
    roles[1].code = "cashier";
    roles[1].name = "Cashier";
    roles[2].id = "r3";
    roles[2].code = "nameless";
    struct Case
    {
        std::optional<QString> roleId;
        const char *expected;
    };
    const Case cases[] = {
        {"r2", "Cashier"},       {"owner", "Owner"},           {"r9", "No Role111"},
        {"nameless", "No Role2222"}, {std::nullopt, "No Rolexxxx"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.roleId.value_or("<none>").toStdString());
        UsersModel member;
        member.roleId = c.roleId;
        EXPECT_EQ(userform::roleText(member, roles), QString::fromUtf8(c.expected));
    }
}

TEST(UserForm, RolePickerSearchAndShownNames)
{
    QList<StoreRolesModel> roles(3);
    roles[0].name = "Owner";
    roles[1].name = "Cashier";
    roles[2].name = "Head cashier";
    // Blanks around the search are dropped, so two spaces filter nothing. " CASH " ignores case
    // and matches inside a name, which finds "Head cashier" as well as "Cashier".
    EXPECT_EQ(userform::matchingRoles(roles, "  ").size(), 3);
    EXPECT_EQ(userform::matchingRoles(roles, " CASH ").size(), 2);
    EXPECT_EQ(userform::matchingRoles(roles, "zz").size(), 0);

    // Filled from the weakest source to the strongest: nothing, then the code, then the display
    // name, which wins over the code.
    UsersModel member;
    EXPECT_EQ(member.shownName(), "No Name");
    member.code = "C-7";
    EXPECT_EQ(member.shownName(), "C-7");
    member.displayName = "Asha";
    EXPECT_EQ(member.shownName(), "Asha");
    EXPECT_TRUE(member.active()) << "absent counts as active";
}

} // namespace
