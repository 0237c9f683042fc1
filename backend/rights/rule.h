#pragma once

#include <string>
#include <utility>
#include <vector>

// Who may do what in a store: the declarations that sit beside every table
// (schema/tables_<group>.cpp, `.rights = ...`) and every procedure or server
// function (rpc/procedures.cpp, functions/functions.cpp). Kept free of heavy
// includes: every table file reads it.
namespace orvek::backend::rights {

// One permission requirement. A member meets `AnyOf` when the role holds at
// least one of the codes; the store owner's role holds every code.
struct Rule
{
    enum class Kind {
        Undeclared, // nothing said yet: refused, and the rights tests name it
        Nobody,     // no member through REST or a call; only the backend's own handlers
        AnyMember,  // every active member of the store
        AnyOf,      // a member whose role holds one of `codes`
    };

    Kind kind = Kind::Undeclared;
    std::vector<std::string> codes;

    bool declared() const { return kind != Kind::Undeclared; }
};

Rule nobody();
Rule anyMember();
Rule code(std::string permission);
Rule anyOf(std::vector<std::string> permissions);

// A rule tied to some columns of a table (see TableRights).
struct ColumnRule
{
    std::vector<std::string> columns;
    Rule rule;
};

struct RowChange;
class MemberAccess;
// Refuses (throws ApiError) a write to one row that the rules alone cannot
// express, e.g. a member deactivating themself.
using RowGuard = void (*)(const RowChange &change, MemberAccess &member);

// The rights of one store table over REST. An upsert counts as an insert for
// a new row and as an update for an existing one. What an update needs
// depends on the columns whose values it really changes (a column sent with
// its current value changes nothing):
//  - `update` is needed, unless every changed column lies in the columns of an
//    `orWhenOnly` rule that the member meets;
//  - changing a column of an `andWhenChanging` rule also needs that rule.
struct TableRights
{
    Rule select;
    Rule insert;
    Rule update;
    Rule remove;
    std::vector<ColumnRule> enoughWhenOnly;
    std::vector<ColumnRule> alsoWhenChanging;
    std::vector<ColumnRule> alsoWhenInsertingOffDefault;
    RowGuard guardRows = nullptr;

    bool declared() const;

    // A change confined to these columns is also allowed under `rule`.
    TableRights orWhenOnly(std::vector<std::string> columns, Rule rule) const;
    // A change touching any of these columns also needs `rule`.
    TableRights andWhenChanging(std::vector<std::string> columns, Rule rule) const;
    // A new row giving any of these columns a value other than its default
    // (null when it has none) also needs `rule`.
    TableRights andWhenInsertingOffDefault(std::vector<std::string> columns, Rule rule) const;
    TableRights withRowGuard(RowGuard guard) const;
};

TableRights tableRights(Rule select, Rule insert, Rule update, Rule remove);
// Every member reads; writes need "<family>.create", "<family>.edit", "<family>.delete".
TableRights managedBy(const std::string &family);
// Every member reads and writes.
TableRights openToMembers();
// Every member reads; rows change only through the backend's own handlers.
TableRights writtenByHandlersOnly();

// The rights of one procedure or server function. Members meet `rule` before
// the handler runs; a handler whose work comes in kinds with rights of their
// own (an edit, a refund) names the kind with CallContext::requireVariant.
struct CallRights
{
    enum class Audience {
        Undeclared,
        Anyone,     // no session needed; the token is not even read (sign-in, OTP, sign-up)
        AnySession, // any signed-in caller, also a session that proved only a phone
        Members,    // a session of an active member of a store
    };

    Audience audience = Audience::Undeclared;
    Rule rule; // for callers who are members of a store
    std::vector<std::pair<std::string, Rule>> variants;

    bool declared() const { return audience != Audience::Undeclared; }
    CallRights withVariant(std::string name, Rule variantRule) const;
    // Null when the variant is not declared.
    const Rule *variant(const std::string &name) const;
};

CallRights anyone();
CallRights anySession(Rule forMembers = anyMember());
CallRights members(Rule rule = anyMember());

} // namespace orvek::backend::rights
