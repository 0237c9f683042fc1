#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvek::backend::rest {

// A column, optionally followed by a JSON path: data->items->0->>name.
struct FieldPath
{
    std::string column;
    std::vector<std::string> jsonPath;
    bool asText = false; // the last arrow was ->>

    bool isJson() const { return !jsonPath.empty(); }
    // The name PostgREST gives the output: the last path key, else the column.
    std::string defaultAlias() const { return jsonPath.empty() ? column : jsonPath.back(); }
};

struct Condition
{
    enum class Quantifier { None, Any, All }; // eq(any).{a,b}, like(all).{…}

    FieldPath field;
    std::string op; // eq neq gt gte lt lte like ilike match imatch is isdistinct in cs cd ov fts plfts phfts wfts
    Quantifier quantifier = Quantifier::None;
    std::string language; // fts(english): accepted, not used by the approximation
    std::string value;
    std::vector<std::string> list; // operands of in, and of (any)/(all)
};

struct FilterNode
{
    enum class Kind { Condition, And, Or };
    Kind kind = Kind::And;
    bool negate = false;
    Condition condition;
    std::vector<FilterNode> children;

    bool empty() const { return kind != Kind::Condition && children.empty(); }
};

struct OrderTerm
{
    FieldPath field;
    bool descending = false;
    std::optional<bool> nullsFirst;
};

struct SelectItem
{
    enum class Kind { Star, Field, Embed, Count };
    Kind kind = Kind::Field;
    FieldPath field;
    std::string alias;
    // Embeds: the related table (or a foreign-key column) and an optional hint.
    std::string relation;
    std::string hint;
    bool inner = false;
    std::vector<SelectItem> children;
};

// The filters, order and paging that apply to one level of a read: the top
// table, or an embedded relation (keyed by its path, e.g. "product_prices").
struct Level
{
    FilterNode where;
    std::vector<OrderTerm> order;
    std::optional<std::int64_t> limit;
    std::optional<std::int64_t> offset;
};

struct ReadQuery
{
    std::vector<SelectItem> select;
    Level top;
    std::vector<std::pair<std::string, Level>> embedded; // "a" or "a.b" → level

    Level *levelFor(const std::string &path);
    const Level *findLevel(const std::string &path) const;
};

} // namespace orvek::backend::rest
