/*
 * Compares parsed JSON values by the rules of Postgres' jsonb operators and reads the operand such
 * a filter is given. Containment recurses through objects and arrays, whereas overlap compares
 * whole elements for equality.
 */
#include "backend/rest/json_containment.h"

#include "backend/http/api_error.h"
#include "backend/rest/array_literal.h"
#include "printing/json_limits.h"

namespace orvek::backend::rest {

using Json = nlohmann::ordered_json;

namespace json_containment_detail {

bool contains(const Json &container, const Json &contained, bool top)
{
    if (container.is_object()) {
        if (!contained.is_object())
            return false;
        // Extra keys in the container do not matter: {"a":1,"b":2} contains {"a":1}, and every
        // object contains {}.
        for (const auto &[key, value] : contained.items()) {
            const auto found = container.find(key);
            if (found == container.end() || !contains(*found, value, false))
                return false;
        }
        return true;
    }
    if (container.is_array()) {
        if (!contained.is_array()) {
            // Only the outermost array may contain a bare scalar: [1,2] contains 1, but [[1,2]]
            // does not contain [1].
            if (!top || contained.is_object())
                return false;
            for (const auto &element : container)
                if (element == contained)
                    return true;
            return false;
        }
        // Order and repeats are ignored, as each wanted element is searched for from the start:
        // [1,2] contains [2,1,1].
        for (const auto &wanted : contained) {
            bool found = false;
            for (const auto &element : container)
                if ((found = contains(element, wanted, false)))
                    break;
            if (!found)
                return false;
        }
        return true;
    }
    return !contained.is_structured() && container == contained;
}

} // namespace json_containment_detail

bool jsonContains(const Json &container, const Json &contained)
{
    return json_containment_detail::contains(container, contained, true);
}

bool jsonOverlaps(const Json &left, const Json &right)
{
    const Json a = left.is_array() ? left : Json::array({left});
    const Json b = right.is_array() ? right : Json::array({right});
    // Elements must be equal as a whole, so [[1,2]] and [[1]] do not overlap.
    for (const auto &x : a)
        for (const auto &y : b)
            if (x == y)
                return true;
    return false;
}

Json containmentOperand(const std::string &text)
{
    // JSON is tried first, so {} is an empty object and not an empty list. {a,"3",3} is not JSON
    // and becomes ["a","3",3], the quoted element staying a string.
    Json parsed = json_limits::parse(text);
    if (!parsed.is_discarded())
        return parsed;
    if (const auto list = parseArrayLiteral(text)) {
        Json array = Json::array();
        for (const auto &element : *list)
            array.push_back(element.quoted ? Json(element.text) : arrayElementValue(element.text));
        return array;
    }
    throw errors::invalidInput("json", text);
}

} // namespace orvek::backend::rest
