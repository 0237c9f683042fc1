// The staff rules the users and roles screens offer by, apart from any screen: who
// ranks with whom, what the owner and a holder of the owner's role may do, and how
// a reason names what is missing.
#include "people/permissions/staff_rank.h"

#include <gtest/gtest.h>

namespace orvek {
namespace {

using RoleCodes = QHash<QString, QSet<QString>>;

// Puts StaffRank's questions about staff to it directly and compares the answers as text. rankOf
// builds the rank of one asking member from a fixed table of roles, and the whyNot methods return
// an empty string for "allowed" or a sentence saying what stands in the way. One test walks a
// table of verdicts, the other checks how a long list of missing rights is cut short. These labels
// supply the words in the reasons; a code with no entry, such as stock.count, appears as itself.
const QHash<QString, QString> kLabels = {{"pos.sale", "Sales: sale"},
                                         {"pos.refund_invoice", "Sales: refund invoice"},
                                         {"pos.kot", "Sales: kot"},
                                         {"pos.final_bill", "Sales: final bill"},
                                         {"users.edit", "Users: edit"}};

// The owner's role "owner", held by the store's owner "meera" and by "deputy";
// "counter" grants sales, "floor" five rights.
StaffRank rankOf(const char *memberId, bool storeOwner, bool owner, QSet<QString> codes)
{
    // The owner's role grants two rights here while "floor" grants five. So when the deputy may
    // still manage kiran, that comes from holding the owner's role and not from comparing the two
    // roles' rights.
    const RoleCodes roles{{"owner", {"pos.sale", "users.edit"}},
                          {"counter", {"pos.sale"}},
                          {"floor", {"pos.sale", "pos.refund_invoice", "pos.kot", "pos.final_bill", "users.edit"}},
                          {"empty", {}}};
    // The asking member's rights are the codes passed in, not those of a role in the table. The
    // two flags sit side by side, store's owner first, and swapping them would still compile.
    return StaffRank({memberId, storeOwner, owner, std::move(codes)}, {"owner"}, roles, kLabels);
}

TEST(StaffRankRules, EachCheckAnswersAsTheBackendRules)
{
    // Both ranks get an empty set of codes, so what they are allowed cannot come from rights they
    // hold.
    const StaffRank storeOwner = rankOf("meera", true, true, {});
    const StaffRank deputy = rankOf("deputy", false, true, {});
    // Holds two of floor's five rights. The three left over are as many as a reason names before
    // it starts counting, so kiran's case ends without "and more".
    const StaffRank cashier = rankOf("asha", false, false, {"pos.sale", "users.edit"});
    // The fields are the id, the role's code and whether this is the store's owner. meera and
    // deputyMember share a role, so the flag tells them apart.
    const StaffRank::Member meera{"meera", "owner", true};
    const StaffRank::Member deputyMember{"deputy", "owner", false};
    const StaffRank::Member asha{"asha", "counter", false};
    const StaffRank::Member ravi{"ravi", "counter", false};
    const StaffRank::Member kiran{"kiran", "floor", false};
    struct Case
    {
        const char *name;
        QString verdict;
        QString reason; // "" where it is allowed
    };
    const Case cases[] = {
        {"the owner changes anyone", storeOwner.whyNotManage(kiran), ""},
        {"the owner gives out the owner's role", storeOwner.whyNotHandOut("owner"), ""},
        {"the owner grants what their role lacks", storeOwner.whyNotGrant("counter", "pos.final_bill"), ""},
        {"the owner keeps the owner's role", storeOwner.whyNotChangeRole(meera), "The store's owner keeps the owner's role."},
        {"nobody removes the owner, the owner neither", storeOwner.whyNotRemove(meera), "Nobody may remove the store's owner."},
        {"a holder of the owner's role holds every right", deputy.whyNotManage(kiran), ""},
        {"but does not give that role out", deputy.whyNotHandOut("owner"),
         "Only the store's owner may give out or change the owner's role."},
        {"nor change the owner", deputy.whyNotManage(meera), "Only the store's owner may change the owner."},
        {"nor the grants of the owner's role", deputy.whyNotGrant("owner", "pos.kot"),
         "Only the store's owner may change the grants of the owner's role."},
        {"changes themself all the same", deputy.whyNotManage(deputyMember), ""},
        {"a member changes themself", cashier.whyNotManage(asha), ""},
        {"but neither removes", cashier.whyNotRemove(asha), "Nobody may remove themself."},
        {"nor deactivates themself", cashier.whyNotDeactivate(asha), "Nobody may deactivate themself."},
        {"a member of the same rank is changed", cashier.whyNotManage(ravi), ""},
        {"a holder of the owner's role outranks them", cashier.whyNotManage(deputyMember),
         "Only the store's owner may change a member who holds the owner's role."},
        {"a member whose role grants more is not, and the reason names what is missing",
         cashier.whyNotManage(kiran),
         "Their role grants what yours does not: Sales: final bill, Sales: kot, Sales: refund invoice."},
        {"a role granting nothing is given out", cashier.whyNotHandOut("empty"), ""},
        {"a held right is granted", cashier.whyNotGrant("empty", "pos.sale"), ""},
        {"a right not held is not, by its label", cashier.whyNotGrant("empty", "pos.final_bill"),
         "Your role does not hold \"Sales: final bill\"."},
        {"a right the catalogue does not name, by its code", cashier.whyNotGrant("", "stock.count"),
         "Your role does not hold \"stock.count\"."},
        {"before anything has loaded nothing is offered", StaffRank::nobody().whyNotManage(ravi),
         "Your role's rights are still loading."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.verdict.toStdString(), c.reason.toStdString());
    }
}

TEST(StaffRankRules, AReasonNamesAtMostThreeRightsAndCountsTheRest)
{
    // Holding nothing, the beginner lacks all five floor rights. Sorted by label they are final
    // bill, kot, refund invoice, sale and users edit: three are named and two are counted. The
    // rights sit in an unordered set, so the fixed text depends on that sorting.
    const StaffRank beginner = rankOf("new", false, false, {});
    EXPECT_EQ(beginner.whyNotHandOut("floor").toStdString(),
              "This role grants what yours does not: Sales: final bill, Sales: kot, Sales: refund invoice and 2 more.");
}

} // namespace
} // namespace orvek
