/*
 * Parses the items of a REST query string into a ReadQuery: the select tree, and for the top table
 * and each embedded path a level with filters, order and paging. parseReadQuery sends each item by
 * its key to the parser for select, order, counts, logic groups or a single filter. Nested selects
 * and logic groups recurse, and share one depth count per thread. Lists are cut by splitTopLevel,
 * which leaves quotes in place, so unquoting comes after splitting. Text that breaks the grammar
 * throws, and no partial query is returned.
 */
#include "backend/rest/query_parser.h"
#include "backend/http/api_error.h"
#include "backend/rest/array_literal.h"

#include <algorithm>
#include <cctype>

namespace orvek::backend::rest {

namespace {

[[noreturn]] void fail(const std::string &message, const std::string &details = {})
{
    // Details left empty go out as JSON null, not as an empty string.
    throw errors::badRequest(message, details.empty() ? nlohmann::ordered_json(nullptr)
                                                      : nlohmann::ordered_json(details));
}

bool isIdentifier(const std::string &s)
{
    // Names are checked here before they enter the query tree; a leading digit is accepted.
    if (s.empty() || s.size() > 63)
        return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
}

// Splits on commas outside parentheses and double quotes, and outside braces
// and brackets (array literals and JSON in cs.{a,b}) when those balance; text
// whose braces do not balance is split as if they were ordinary characters.
std::vector<std::string> splitTopLevel(const std::string &text, bool groupBrackets = true)
{
    // id,t(a,b),"x,y" gives three parts: id, t(a,b) and "x,y" with its quotes. Empty text gives
    // one empty part and a trailing comma adds one, so callers must deal with empty parts.
    std::vector<std::string> parts;
    std::string current;
    int depth = 0;
    int brackets = 0;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            current += c;
            // The escaped character is copied along with its backslash, so \" does not end the
            // quoted stretch.
            if (c == '\\' && i + 1 < text.size())
                current += text[++i];
            else if (c == '"')
                quoted = false;
            continue;
        }
        if (c == '"')
            quoted = true;
        else if (c == '(')
            ++depth;
        else if (c == ')' && --depth < 0)
            fail("Unbalanced parentheses", text);
        else if (groupBrackets && (c == '{' || c == '['))
            ++brackets;
        else if (groupBrackets && (c == '}' || c == ']') && --brackets < 0)
            return splitTopLevel(text, false);
        if (c == ',' && depth == 0 && brackets == 0) {
            parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (quoted || depth != 0)
        fail("Unbalanced parentheses or quotes", text);
    // An opened brace was never closed, so commas after it were swallowed. The second pass starts
    // over and leaves the bracket count at 0, so it cannot come back here: a{,b becomes a{ and b.
    if (brackets != 0)
        return splitTopLevel(text, false);
    parts.push_back(current);
    return parts;
}

// "a\"b" → a"b; unquoted text stays as it is.
std::string unquote(const std::string &text)
{
    // A single quote mark alone is too short to be a pair and stays; "" becomes empty text.
    if (text.size() < 2 || text.front() != '"' || text.back() != '"')
        return text;
    std::string out;
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        // A backslash right before the closing quote has nothing to escape and is kept, so the
        // loop never copies the closing quote.
        if (text[i] == '\\' && i + 2 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}

// Nesting deeper than any real query is refused before it can exhaust the stack.
constexpr int kMaxDepth = 16;
// Counted per thread, so requests parsed side by side do not use up each other's depth.
thread_local int t_depth = 0;
// Held for the length of one parseSelect or parseLogic call. Level 16 still passes, level 17
// throws.
struct DepthGuard
{
    DepthGuard(const std::string &text)
    {
        if (++t_depth > kMaxDepth) {
            // A constructor that throws gets no destructor call, so the step is undone here;
            // otherwise each refusal would leave this thread with one level less for later
            // queries.
            --t_depth;
            fail("Nesting too deep", text.substr(0, 80));
        }
    }
    ~DepthGuard() { --t_depth; }
};

// An operator must be listed here to pass readOperator; the lists below only choose how its
// modifier or operand is read.
const std::vector<std::string> kOperators = {"eq",  "neq", "gt", "gte", "lt", "lte", "like", "ilike", "match",
                                             "imatch", "is", "isdistinct", "in", "cs", "cd", "ov", "fts", "plfts",
                                             "phfts", "wfts"};
// The operators that take (any) and (all) over a list: eq(any).{a,b}.
const std::vector<std::string> kQuantifiable = {"eq", "like", "ilike", "gt", "gte", "lt", "lte", "match", "imatch"};
const std::vector<std::string> kTextSearch = {"fts", "plfts", "phfts", "wfts"};
// Operands that are JSON or array literals keep their quotes.
const std::vector<std::string> kStructuredOperand = {"cs", "cd", "ov"};

bool listed(const std::vector<std::string> &list, const std::string &op)
{
    return std::find(list.begin(), list.end(), op) != list.end();
}

// "eq", "eq(any)", "fts(english)" into the condition's operator and modifier.
void readOperator(const std::string &token, const std::string &expression, Condition &condition)
{
    // Without a parenthesis, open is npos and substr takes the whole token as the operator.
    const auto open = token.find('(');
    condition.op = token.substr(0, open);
    if (!listed(kOperators, condition.op))
        fail("Unknown or malformed filter operator", expression);
    if (open == std::string::npos)
        return;
    if (token.back() != ')')
        fail("Unknown or malformed filter operator", expression);
    // In fts(english) the parenthesis is at 3 of 12 characters, so 12 - 3 - 2 = 7 characters
    // remain: english.
    const std::string argument = token.substr(open + 1, token.size() - open - 2);
    // The operator decides what the word means: eq(any) is a quantifier, while fts(any) falls
    // through and takes any as its language.
    if ((argument == "any" || argument == "all") && listed(kQuantifiable, condition.op))
        condition.quantifier = argument == "any" ? Condition::Quantifier::Any : Condition::Quantifier::All;
    else if (listed(kTextSearch, condition.op) && isIdentifier(argument))
        condition.language = argument;
    else
        fail("Unknown or malformed filter operator", expression);
}

std::string stripCast(const std::string &text)
{
    // Cuts at the first "::", so price::text gives price, while a::text::int is refused because
    // text::int is not in the list. The cast itself is not passed on.
    const auto pos = text.find("::");
    if (pos == std::string::npos)
        return text;
    const std::string cast = text.substr(pos + 2);
    static const std::vector<std::string> allowed = {"text", "int", "integer", "numeric", "float", "boolean", "json", "jsonb"};
    if (std::find(allowed.begin(), allowed.end(), cast) == allowed.end())
        fail("Unsupported cast", cast);
    return text.substr(0, pos);
}

} // namespace

Level *ReadQuery::levelFor(const std::string &path)
{
    if (path.empty())
        return &top;
    // The pointer returned is good only until another path is added, as growing the vector may
    // move the levels. Callers should ask again for each item.
    for (auto &[p, level] : embedded)
        if (p == path)
            return &level;
    embedded.push_back({path, Level{}});
    return &embedded.back().second;
}

const Level *ReadQuery::findLevel(const std::string &path) const
{
    if (path.empty())
        return &top;
    for (const auto &[p, level] : embedded)
        if (p == path)
            return &level;
    // Unlike levelFor this adds nothing, so null means that no item named this path.
    return nullptr;
}

FieldPath parseField(const std::string &raw)
{
    // The cast goes first, else it would end up in the last key. For data->items->0->>name the
    // column is data, the keys are items, 0 and name, and asText is true.
    const std::string text = stripCast(trimmedBlanks(raw));
    FieldPath field;
    size_t pos = text.find("->");
    field.column = text.substr(0, pos);
    if (!isIdentifier(field.column))
        fail("Invalid column name", field.column);
    while (pos != std::string::npos) {
        const bool asText = text.compare(pos, 3, "->>") == 0;
        const size_t start = pos + (asText ? 3 : 2);
        pos = text.find("->", start);
        std::string key = unquote(text.substr(start, pos == std::string::npos ? std::string::npos : pos - start));
        // Keys may also be written in single quotes, as in SQL: data->>'name' and data->>name give
        // the same key.
        if (key.size() >= 2 && key.front() == '\'' && key.back() == '\'')
            key = key.substr(1, key.size() - 2);
        if (key.empty() || key.find_first_of("\"\\") != std::string::npos
            || std::any_of(key.begin(), key.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
            fail("Invalid JSON path", text);
        // field.asText still tells of the arrow before this one, so a key that follows ->> is
        // caught here.
        if (field.asText)
            fail("Invalid JSON path: ->> must come last", text);
        // Nine digits, at most 999999999, fit a 32-bit integer; ten might not. Keys with other
        // characters in them may be longer.
        if (key.size() > 9 && std::all_of(key.begin(), key.end(), ::isdigit))
            fail("Invalid JSON path: array index too large", text);
        field.jsonPath.push_back(key);
        field.asText = asText;
    }
    return field;
}

std::vector<SelectItem> parseSelect(const std::string &text)
{
    const DepthGuard depth(text);
    std::vector<SelectItem> items;
    // Blank text is a valid empty list, as in an embed written rel(). An empty item between commas
    // is an error.
    if (trimmedBlanks(text).empty())
        return items;
    for (const std::string &rawItem : splitTopLevel(text)) {
        std::string item = trimmedBlanks(rawItem);
        if (item.empty())
            fail("Empty item in select", text);
        SelectItem out;
        if (item == "*") {
            out.kind = SelectItem::Kind::Star;
            items.push_back(out);
            continue;
        }
        // alias:rest — a single colon, not the "::" of a cast.
        for (size_t i = 0; i < item.size(); ++i) {
            // A colon after a parenthesis or an arrow belongs to the embed's own items or to the
            // path, not to an alias of this item.
            if (item[i] == '(' || item[i] == '-')
                break;
            // p:price::text gives alias p and leaves price::text for parseField. In price::text
            // the first colon has another behind it, so the scan ends without an alias.
            if (item[i] == ':' && (i + 1 >= item.size() || item[i + 1] != ':')) {
                out.alias = trimmedBlanks(item.substr(0, i));
                item = trimmedBlanks(item.substr(i + 1));
                if (!isIdentifier(out.alias))
                    fail("Invalid alias", out.alias);
                // The scan must stop here, since item has just been replaced and i no longer fits
                // it.
                break;
            }
            if (item[i] == ':')
                break;
        }
        const auto open = item.find('(');
        if (open == std::string::npos) {
            out.kind = SelectItem::Kind::Field;
            out.field = parseField(item);
            if (out.alias.empty())
                out.alias = out.field.defaultAlias();
            items.push_back(out);
            continue;
        }
        if (item.back() != ')')
            fail("Invalid embed", item);
        // For p:prices!fk!inner(amount) the alias is already gone, so head is prices!fk!inner and
        // inside is amount.
        std::string head = trimmedBlanks(item.substr(0, open));
        const std::string inside = item.substr(open + 1, item.size() - open - 2);
        out.kind = SelectItem::Kind::Embed;
        std::vector<std::string> bangs;
        size_t bang;
        // Peels from the right: inner, then fk, leaving prices as the relation. With several hints
        // the leftmost is stored last and wins.
        while ((bang = head.rfind('!')) != std::string::npos) {
            bangs.push_back(trimmedBlanks(head.substr(bang + 1)));
            head = trimmedBlanks(head.substr(0, bang));
        }
        for (const auto &b : bangs) {
            if (b == "inner")
                out.inner = true;
            else if (b == "left")
                continue;
            else if (isIdentifier(b))
                out.hint = b;
            else
                fail("Invalid embed hint", b);
        }
        if (!isIdentifier(head))
            fail("Invalid relation name", head);
        out.relation = head;
        if (out.alias.empty())
            out.alias = head;
        // count alone asks for the number of related rows. Beside other items, as in
        // rel(id,count), it is parsed as a plain column.
        if (trimmedBlanks(inside) == "count") {
            SelectItem count;
            count.kind = SelectItem::Kind::Count;
            count.alias = "count";
            out.children.push_back(count);
        } else {
            out.children = parseSelect(inside);
        }
        items.push_back(out);
    }
    return items;
}

FilterNode parseFilter(const FieldPath &field, const std::string &expression)
{
    FilterNode node;
    node.kind = FilterNode::Kind::Condition;
    node.condition.field = field;
    std::string rest = expression;
    // not.eq(any).{a,b} sets negate, then reads operator eq with quantifier Any and the list a, b.
    if (rest.rfind("not.", 0) == 0) {
        node.negate = true;
        rest = rest.substr(4);
    }
    // Only the first dot separates, so values may hold dots: eq.1.5 has the value 1.5.
    const auto dot = rest.find('.');
    if (dot == std::string::npos)
        fail("Unknown or malformed filter operator", expression);
    readOperator(rest.substr(0, dot), expression, node.condition);
    const std::string &op = node.condition.op;
    const std::string value = rest.substr(dot + 1);
    if (node.condition.quantifier != Condition::Quantifier::None) {
        // The quantifier is tested before the operator, so the operand is always an array literal
        // here. One that cannot be read reports 22P02, PostgreSQL's code for malformed input text.
        const auto elements = parseArrayLiteral(value);
        if (!elements)
            throw ApiError(400, "22P02", "malformed array literal: \"" + value + "\"");
        for (const auto &element : *elements)
            node.condition.list.push_back(element.text);
    } else if (listed(kStructuredOperand, op)) {
        // Quotes are part of the literal's own syntax, so unquoting here could change its meaning.
        node.condition.value = value;
    } else if (op == "in") {
        if (value.size() < 2 || value.front() != '(' || value.back() != ')')
            fail("The in operator needs a parenthesised list", expression);
        const std::string inner = value.substr(1, value.size() - 2);
        // in.() must give an empty list, but splitTopLevel would return one empty part for it.
        // Items are unquoted after the split: ("a,b",c) gives a,b and c.
        if (!trimmedBlanks(inner).empty())
            for (const auto &item : splitTopLevel(inner))
                node.condition.list.push_back(unquote(trimmedBlanks(item)));
    } else if (op == "is") {
        // Lower case is what gets stored, so readers of the condition meet only four spellings.
        std::string lower = value;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (lower != "null" && lower != "true" && lower != "false" && lower != "unknown")
            fail("The is operator takes null, true, false or unknown", expression);
        node.condition.value = lower;
    } else {
        node.condition.value = unquote(value);
    }
    return node;
}

FilterNode parseLogic(FilterNode::Kind kind, bool negate, const std::string &expression)
{
    // Counts this group until the call returns, nested groups included.
    const DepthGuard depth(expression);
    const std::string text = trimmedBlanks(expression);
    if (text.size() < 2 || text.front() != '(' || text.back() != ')')
        fail("Logic filters need a parenthesised list", text);
    FilterNode node;
    node.kind = kind;
    node.negate = negate;
    // (a.eq.1,not.or(b.is.null,c.gt.2)) gives two children: the condition on a, and a negated Or
    // with two conditions.
    for (const std::string &rawPart : splitTopLevel(text.substr(1, text.size() - 2))) {
        std::string part = trimmedBlanks(rawPart);
        bool partNegate = false;
        // Only a not in front of a group is taken off here. A column called not still works, as in
        // not.eq.5, and a.not.eq.1 is negated by parseFilter.
        if (part.rfind("not.", 0) == 0 && (part.rfind("not.and(", 0) == 0 || part.rfind("not.or(", 0) == 0)) {
            partNegate = true;
            part = part.substr(4);
        }
        // The substr drops the word but keeps the parenthesis, which the nested call requires.
        if (part.rfind("and(", 0) == 0)
            node.children.push_back(parseLogic(FilterNode::Kind::And, partNegate, part.substr(3)));
        else if (part.rfind("or(", 0) == 0)
            node.children.push_back(parseLogic(FilterNode::Kind::Or, partNegate, part.substr(2)));
        else {
            // field.op.value, where the field may hold JSON arrows but no dots.
            const size_t dot = part.find('.');
            if (dot == std::string::npos)
                fail("Malformed logic filter", part);
            node.children.push_back(parseFilter(parseField(part.substr(0, dot)), part.substr(dot + 1)));
        }
    }
    if (node.children.empty())
        fail("Empty logic filter", text);
    return node;
}

std::vector<OrderTerm> parseOrder(const std::string &text)
{
    std::vector<OrderTerm> terms;
    for (const std::string &rawTerm : splitTopLevel(text)) {
        std::string term = trimmedBlanks(rawTerm);
        OrderTerm out;
        // Peels modifiers from the right until no dot is left: price.desc.nullslast sets
        // nullsFirst to false, then descending, and leaves price. nullsFirst stays unset when
        // neither form is given.
        for (;;) {
            const auto dot = term.rfind('.');
            if (dot == std::string::npos)
                break;
            const std::string modifier = term.substr(dot + 1);
            if (modifier == "asc")
                out.descending = false;
            else if (modifier == "desc")
                out.descending = true;
            else if (modifier == "nullsfirst")
                out.nullsFirst = true;
            else if (modifier == "nullslast")
                out.nullsFirst = false;
            else
                fail("Unknown order modifier", modifier);
            term = term.substr(0, dot);
        }
        out.field = parseField(term);
        terms.push_back(out);
    }
    return terms;
}

namespace {

std::int64_t parseCount(const std::string &key, const std::string &value)
{
    // Signs and blanks are refused, and 15 digits fit 64 bits, so stoll below cannot throw.
    if (value.empty() || value.size() > 15 || !std::all_of(value.begin(), value.end(), ::isdigit))
        fail("Invalid " + key, value);
    return std::stoll(value);
}

// "a.b.col" → ("a.b", "col"); the JSON arrows of the field are left alone.
std::pair<std::string, std::string> splitEmbedPath(const std::string &key)
{
    // Dots behind an arrow belong to a JSON key: prices.data->>a.b splits into prices and
    // data->>a.b. Positions in head are valid in key too, as head is its beginning.
    const auto arrow = key.find("->");
    const std::string head = key.substr(0, arrow);
    const auto dot = head.rfind('.');
    if (dot == std::string::npos)
        return {"", key};
    return {key.substr(0, dot), key.substr(dot + 1)};
}

} // namespace

ReadQuery parseReadQuery(const QueryItems &items)
{
    ReadQuery query;
    bool selectSeen = false;
    // Repeated filters add up under the level's root, an And by default. For select, order, limit
    // and offset the last item wins.
    for (const auto &[key, value] : items) {
        if (key == "select") {
            query.select = parseSelect(value);
            selectSeen = true;
            continue;
        }
        // These two, and apikey below, are not filters; let through, they would be read as
        // conditions on columns of that name.
        if (key == "on_conflict" || key == "columns")
            continue;
        auto [path, name] = splitEmbedPath(key);
        if (key == "apikey")
            continue;
        // "not.or" arrives as path "…not" and name "or".
        bool negate = false;
        // prices.not.or arrives as path prices.not; cutting the last four characters leaves
        // prices, the level the group belongs to.
        if ((name == "or" || name == "and") && (path == "not" || (path.size() > 4 && path.compare(path.size() - 4, 4, ".not") == 0))) {
            negate = true;
            path = path == "not" ? "" : path.substr(0, path.size() - 4);
        }
        // Fetched anew for each item, as an earlier pointer may not survive a newly added path.
        Level *level = query.levelFor(path);
        if (name == "order")
            level->order = parseOrder(value);
        else if (name == "limit")
            level->limit = parseCount(key, value);
        else if (name == "offset")
            level->offset = parseCount(key, value);
        else if (name == "or")
            level->where.children.push_back(parseLogic(FilterNode::Kind::Or, negate, value));
        else if (name == "and")
            level->where.children.push_back(parseLogic(FilterNode::Kind::And, negate, value));
        else
            level->where.children.push_back(parseFilter(parseField(name), value));
    }
    // A select that is missing means all columns. One that is present but blank keeps its empty
    // list, which is why a flag is used and not a test for emptiness.
    if (!selectSeen) {
        SelectItem star;
        star.kind = SelectItem::Kind::Star;
        query.select.push_back(star);
    }
    return query;
}

} // namespace orvek::backend::rest
