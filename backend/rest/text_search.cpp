/*
 * Turns a search string into a tree of phrase, and, or and not nodes, and tests that tree against
 * the words of a document. TextQuery::parse picks a reader by mode: FtsParser and webQuery have a
 * syntax of their own, while the other two modes only split the text into words. Query and
 * document both go through searchWords, so they are cut and lower-cased alike and can be compared
 * exactly. While a tree is built, a null node stands for an operand without words; a tree that
 * ends up null matches no document.
 */
#include "backend/rest/text_search.h"

#include "backend/http/api_error.h"

#include <vector>

namespace orvek::backend::rest {

// words and lastIsPrefix have a meaning for Phrase only, children for the other kinds. A Not node
// has exactly one child.
struct TextQuery::Node
{
    enum class Kind { Phrase, And, Or, Not };
    Kind kind = Kind::Phrase;
    QStringList words;        // Phrase: one or more words next to each other
    bool lastIsPrefix = false; // Phrase: the last word may be the start of a longer one
    std::vector<std::shared_ptr<Node>> children; // And and Or hold any number, flat
};

namespace text_search_detail {

using NodePtr = std::shared_ptr<TextQuery::Node>;
using Kind = TextQuery::Node::Kind;

// Nesting of parentheses and ! in an fts query; deeper is refused before it can
// exhaust the stack.
constexpr int kMaxQueryDepth = 32;

NodePtr phrase(QStringList words, bool prefix = false)
{
    // Null rather than an empty phrase: evaluate would find an empty word list at the start of
    // every document and so match them all.
    if (words.isEmpty())
        return nullptr;
    auto node = std::make_shared<TextQuery::Node>();
    node->words = std::move(words);
    node->lastIsPrefix = prefix;
    return node;
}

// Empty operands (a query word with no letters) drop out, as Postgres drops them.
// Runs of one operator stay one flat node, so a long query is no deep tree.
NodePtr combine(Kind kind, NodePtr left, NodePtr right)
{
    if (!left)
        return right;
    if (!right)
        return left;
    // Only a left operand of the same kind is extended: a & b & c adds c to the node of a & b,
    // while a & (b & c) stays nested. The left node is changed in place, so callers go on with the
    // returned node and drop the old one.
    if (left->kind == kind) {
        left->children.push_back(std::move(right));
        return left;
    }
    auto node = std::make_shared<TextQuery::Node>();
    node->kind = kind;
    node->children = {std::move(left), std::move(right)};
    return node;
}

NodePtr negate(NodePtr inner)
{
    // Without this, negating an operand that has no words would give a condition every document
    // meets.
    if (!inner)
        return nullptr;
    auto node = std::make_shared<TextQuery::Node>();
    node->kind = Kind::Not;
    node->children = {std::move(inner)};
    return node;
}

// a <-> b: a phrase when both sides are words or phrases; otherwise both must occur.
NodePtr followedBy(NodePtr left, NodePtr right)
{
    // A prefix is possible only on the last word of a phrase, so a:* <-> b falls back to requiring
    // both, while new <-> york:* becomes one phrase with a prefix at its end. A null side also
    // goes to combine, which returns the other side.
    if (left && right && left->kind == Kind::Phrase && right->kind == Kind::Phrase && !left->lastIsPrefix)
        return phrase(left->words + right->words, right->lastIsPrefix);
    return combine(Kind::And, std::move(left), std::move(right));
}

// Reads the document without a bounds check: the caller must make sure that start plus the number
// of phrase words stays within it.
bool phraseAt(const QStringList &document, qsizetype start, const TextQuery::Node &node)
{
    for (qsizetype i = 0; i < node.words.size(); ++i) {
        const QString &word = document[start + i];
        const bool last = i + 1 == node.words.size();
        // The conditional covers the whole test: prefix match for a marked last word, equality for
        // the rest. The words new, yo with a prefix accept "new york" but not "newer york".
        if (last && node.lastIsPrefix ? !word.startsWith(node.words[i]) : word != node.words[i])
            return false;
    }
    return true;
}

bool evaluate(const TextQuery::Node &node, const QStringList &document)
{
    switch (node.kind) {
    case Kind::Phrase:
        // This bound is what phraseAt relies on; a document shorter than the phrase gets no round
        // at all and does not match.
        for (qsizetype start = 0; start + node.words.size() <= document.size(); ++start)
            if (phraseAt(document, start, node))
                return true;
        return false;
    case Kind::And:
        for (const auto &child : node.children)
            if (!evaluate(*child, document))
                return false;
        return true;
    case Kind::Or:
        for (const auto &child : node.children)
            if (evaluate(*child, document))
                return true;
        return false;
    case Kind::Not:
        return !evaluate(*node.children[0], document);
    }
    return false;
}

// to_tsquery's grammar: or := and ('|' and)*; and := follow ('&' follow)*;
// follow := unary ('<->' unary)*; unary := '!' unary | '(' or ')' | word[:*].
class FtsParser
{
public:
    explicit FtsParser(const QString &text) : m_text(text) {}

    // Text left over after a full expression is an error, as in "a b" or "a)". The result may
    // still be null, when the words given hold no letter or digit.
    NodePtr run()
    {
        NodePtr root = parseOr();
        skipBlanks();
        if (m_pos < m_text.size())
            fail();
        return root;
    }

private:
    [[noreturn]] void fail() const
    {
        throw ApiError(400, "42601", "syntax error in tsquery: \"" + m_text.toStdString() + "\"");
    }

    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
    }

    // Blanks are skipped even when the token is not there; the token itself is consumed only on a
    // match.
    bool take(QStringView token)
    {
        skipBlanks();
        if (!QStringView(m_text).mid(m_pos).startsWith(token))
            return false;
        m_pos += token.size();
        return true;
    }

    // The loosest operator is read at the top level, so a | b & c becomes a or (b and c).
    NodePtr parseOr()
    {
        NodePtr node = parseAnd();
        while (take(u"|"))
            node = combine(Kind::Or, node, parseAnd());
        return node;
    }

    NodePtr parseAnd()
    {
        NodePtr node = parseFollow();
        while (take(u"&"))
            node = combine(Kind::And, node, parseFollow());
        return node;
    }

    NodePtr parseFollow()
    {
        NodePtr node = parseUnary();
        // Grouping to the left lets a <-> b <-> c grow into a single phrase of three words.
        while (take(u"<->"))
            node = followedBy(node, parseUnary());
        return node;
    }

    NodePtr parseUnary()
    {
        // Both "!" and "(" recurse through here, so either kind of nesting counts. The word itself
        // takes a level too: 31 parentheses around a word pass, 32 are refused.
        if (++m_depth > kMaxQueryDepth)
            fail();
        NodePtr node;
        if (take(u"!")) {
            node = negate(parseUnary());
        } else if (take(u"(")) {
            node = parseOr();
            if (!take(u")"))
                fail();
        } else {
            node = parseWord();
        }
        --m_depth;
        return node;
    }

    NodePtr parseWord()
    {
        skipBlanks();
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && !m_text[m_pos].isSpace() && !QStringView(u"&|!()<>:").contains(m_text[m_pos]))
            ++m_pos;
        // An operand is required here, so empty text, "a &" and "()" all end as syntax errors.
        if (m_pos == start)
            fail();
        const QString word = m_text.mid(start, m_pos - start);
        bool prefix = false;
        if (m_pos < m_text.size() && m_text[m_pos] == u':') {
            // Weights (:A, :AB) are accepted and ignored; :* makes a prefix.
            ++m_pos;
            while (m_pos < m_text.size() && QStringView(u"*ABCDabcd").contains(m_text[m_pos]))
                prefix = m_text[m_pos++] == u'*' || prefix;
        }
        // One written word may split into several: foo-bar:* becomes the phrase foo, bar with the
        // prefix on bar.
        return phrase(searchWords(word), prefix);
    }

    QString m_text;
    qsizetype m_pos = 0;
    int m_depth = 0;
};

NodePtr allOf(const QStringList &words)
{
    NodePtr node;
    for (const QString &word : words)
        node = combine(Kind::And, node, phrase({word}));
    return node;
}

// websearch_to_tsquery: words and "phrases" are all required, "or" between two
// of them accepts either, a leading "-" excludes one.
NodePtr webQuery(const QString &text)
{
    std::vector<NodePtr> clauses;
    bool orPending = false;
    qsizetype pos = 0;
    while (pos < text.size()) {
        if (text[pos].isSpace()) {
            ++pos;
            continue;
        }
        // Only a dash at the start of a term excludes; the one inside e-mail belongs to the word.
        const bool excluded = text[pos] == u'-';
        if (excluded)
            ++pos;
        NodePtr clause;
        if (pos < text.size() && text[pos] == u'"') {
            const qsizetype close = text.indexOf(u'"', pos + 1);
            // An unclosed quote runs to the end of the text. pos then ends one past the size,
            // which the loop condition allows for.
            const qsizetype end = close < 0 ? text.size() : close;
            clause = phrase(searchWords(text.mid(pos + 1, end - pos - 1)));
            pos = end + 1;
        } else {
            qsizetype end = pos;
            while (end < text.size() && !text[end].isSpace() && text[end] != u'"')
                ++end;
            const QString word = text.mid(pos, end - pos);
            pos = end;
            // "-or" excludes the word itself, and an "or" with no clause before it is dropped.
            if (!excluded && word.compare(u"or", Qt::CaseInsensitive) == 0) {
                orPending = !clauses.empty();
                continue;
            }
            const QStringList words = searchWords(word);
            // A term that splits, such as e-mail, must occur as neighbouring words.
            clause = words.size() > 1 ? phrase(words) : allOf(words);
        }
        // orPending survives a term without words, so in "a or ++ b" the or still joins a and b.
        if (!clause)
            continue;
        if (excluded)
            clause = negate(clause);
        // The or takes in just the clause before it: "a b or c" requires a, and then either b or
        // c.
        if (orPending)
            clauses.back() = combine(Kind::Or, clauses.back(), clause);
        else
            clauses.push_back(clause);
        orPending = false;
    }
    NodePtr node;
    for (const auto &clause : clauses)
        node = combine(Kind::And, node, clause);
    return node;
}

} // namespace text_search_detail

// Combining marks count as part of a word, so an accent stored as a separate character does not
// split it. "Tea-Time 2" gives tea, time, 2.
QStringList searchWords(const QString &text)
{
    QStringList words;
    QString current;
    for (const QChar c : text) {
        if (c.isLetterOrNumber() || c.isMark()) {
            current += c;
        } else if (!current.isEmpty()) {
            words.append(current.toLower());
            current.clear();
        }
    }
    // The last word has no separator behind it to trigger the append in the loop.
    if (!current.isEmpty())
        words.append(current.toLower());
    return words;
}

TextQuery TextQuery::parse(TextSearchMode mode, const std::string &query)
{
    using namespace text_search_detail;
    const QString text = QString::fromUtf8(query.data(), qsizetype(query.size()));
    TextQuery parsed;
    switch (mode) {
    case TextSearchMode::Query:
        parsed.m_root = FtsParser(text).run();
        break;
    case TextSearchMode::Plain:
        parsed.m_root = allOf(searchWords(text));
        break;
    case TextSearchMode::Phrase:
        parsed.m_root = phrase(searchWords(text));
        break;
    case TextSearchMode::Web:
        parsed.m_root = webQuery(text);
        break;
    }
    return parsed;
}

// The words must come from searchWords or be lower-cased the same way, as the comparison is exact.
bool TextQuery::matches(const QStringList &documentWords) const
{
    return m_root && text_search_detail::evaluate(*m_root, documentWords);
}

bool TextQuery::matches(const std::string &document) const
{
    return matches(searchWords(QString::fromUtf8(document.data(), qsizetype(document.size()))));
}

} // namespace orvek::backend::rest
