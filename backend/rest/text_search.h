#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <string>

namespace orvek::backend::rest {

// The text-search filters on SQLite, an approximation of Postgres' full text
// search: a document is its words (runs of letters and digits, lower-cased),
// and a query matches when its words occur as the query says. There is no
// stemming, no stop-word list and no ranking, and the language named in
// fts(english) is accepted but not used: "running" does not find "run".
enum class TextSearchMode {
    Query,  // fts: to_tsquery syntax: & | ! ( ) <-> and prefix:*
    Plain,  // plfts: every word
    Phrase, // phfts: the words next to each other, in order
    Web,    // wfts: "quoted phrases", or, -excluded, other words all required
};

class TextQuery
{
public:
    // Throws ApiError (400, 42601) when an fts query is malformed.
    static TextQuery parse(TextSearchMode mode, const std::string &query);

    bool matches(const QStringList &documentWords) const;
    bool matches(const std::string &document) const;

    struct Node;

private:
    std::shared_ptr<const Node> m_root; // null: nothing to look for, matches nothing
};

// The words of a text as the search sees them.
QStringList searchWords(const QString &text);

} // namespace orvek::backend::rest
