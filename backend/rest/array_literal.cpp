/*
 * Reads Postgres array literals into elements and turns the text of unquoted elements into JSON
 * values. The parser goes through the text once and records whether each element was quoted, so
 * that a caller can keep "3" a string and pass a bare 3 to arrayElementValue.
 */
#include "backend/rest/array_literal.h"

#include <QString>

#include <cctype>

namespace orvek::backend::rest {

std::string trimmedBlanks(const std::string &text)
{
    // The casts below matter: isspace is undefined for negative values, which bytes of non-ASCII
    // text can be where char is signed.
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

std::optional<std::vector<ArrayElement>> parseArrayLiteral(const std::string &raw)
{
    const std::string text = trimmedBlanks(raw);
    // The length test comes first because front() and back() are undefined on an empty string.
    if (text.size() < 2 || text.front() != '{' || text.back() != '}')
        return std::nullopt;
    std::vector<ArrayElement> elements;
    const std::string inner = text.substr(1, text.size() - 2);
    // {} and { } are empty lists, not lists of one empty element.
    if (trimmedBlanks(inner).empty())
        return elements;
    ArrayElement current;
    bool inQuotes = false;
    bool sawQuotes = false;
    std::string unquoted;
    for (size_t i = 0; i < inner.size(); ++i) {
        const char c = inner[i];
        if (inQuotes) {
            // A backslash takes the next character as it is, so "a\"b" gives a"b and the inner
            // quote does not end the element.
            if (c == '\\' && i + 1 < inner.size())
                current.text += inner[++i];
            else if (c == '"')
                inQuotes = false;
            else
                current.text += c;
            continue;
        }
        if (c == '{' || c == '}')
            return std::nullopt;
        if (c == '"') {
            // A quote may only open an element: a"b" and "a""b" are both refused.
            if (sawQuotes || !trimmedBlanks(unquoted).empty())
                return std::nullopt;
            inQuotes = sawQuotes = true;
            current.quoted = true;
        } else if (c == ',') {
            if (!sawQuotes)
                current.text = trimmedBlanks(unquoted);
            elements.push_back(current);
            current = {};
            unquoted.clear();
            sawQuotes = false;
        } else if (sawQuotes) {
            // After the closing quote only blanks may come before the comma, so "a" ,b is read and
            // "a"b is refused.
            if (!std::isspace(static_cast<unsigned char>(c)))
                return std::nullopt;
        } else {
            unquoted += c;
        }
    }
    if (inQuotes)
        return std::nullopt;
    if (!sawQuotes)
        current.text = trimmedBlanks(unquoted);
    // No comma follows the last element, so it is stored here.
    elements.push_back(current);
    return elements;
}

nlohmann::ordered_json arrayElementValue(const std::string &text)
{
    const QString lowered = QString::fromStdString(text).toLower();
    if (lowered == u"null")
        return nullptr;
    if (lowered == u"true" || lowered == u"false")
        return lowered == u"true";
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-'))
        return text;
    // JSON's own grammar decides: -2.5 becomes a number, while 007 and 2024-01-01 do not parse and
    // stay text.
    const auto number = nlohmann::ordered_json::parse(text, nullptr, false);
    return !number.is_discarded() && number.is_number() ? number : nlohmann::ordered_json(text);
}

} // namespace orvek::backend::rest
