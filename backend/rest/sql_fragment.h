/*
 * Builds SQL text and its parameters together, so that the nth "?" belongs to the nth value.
 * Adding "a = ", binding 1, adding " AND b = " and binding 2 gives "a = ? AND b = ?" with [1, 2].
 */
#pragma once

#include "json/ordered_json.h"

#include <string>
#include <vector>

namespace orvek::backend::rest {

// SQL text with its positional parameters, built left to right.
struct SqlFragment
{
    std::string sql;
    std::vector<nlohmann::ordered_json> params;

    SqlFragment &add(const std::string &text) { sql += text; return *this; }
    SqlFragment &bind(nlohmann::ordered_json value)
    {
        sql += "?";
        params.push_back(std::move(value));
        return *this;
    }
    // Text and parameters are both appended at the end, which keeps the two in step when fragments
    // are nested.
    SqlFragment &add(const SqlFragment &other)
    {
        sql += other.sql;
        params.insert(params.end(), other.params.begin(), other.params.end());
        return *this;
    }
};

inline std::string quoteIdent(const std::string &identifier) { return "\"" + identifier + "\""; }

} // namespace orvek::backend::rest
