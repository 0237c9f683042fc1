#pragma once

#include "json/ordered_json_fwd.h"

#include <QList>
#include <QString>
#include <vector>

namespace orvek {

// A value compared in a filter. Texts are taken as they are; numbers keep the
// integer/real difference (3 vs 3.0); booleans and null read "true", "false", "null".
class FilterValue
{
public:
    FilterValue(const QString &text) : m_text(text) {}
    FilterValue(const char *text) : m_text(QString::fromUtf8(text)) {}
    FilterValue(const std::string &text) : m_text(QString::fromStdString(text)) {}
    FilterValue(bool value) : m_text(value ? QStringLiteral("true") : QStringLiteral("false")) {}
    FilterValue(int value) : m_text(QString::number(value)) {}
    FilterValue(long value) : m_text(QString::number(value)) {}
    FilterValue(long long value) : m_text(QString::number(value)) {}
    FilterValue(double value);
    FilterValue(std::nullptr_t) : m_text(QStringLiteral("null")) {}
    FilterValue(const Json &value);

    const QString &text() const { return m_text; }

private:
    QString m_text;
};

// One condition in PostgREST's grammar: column, operator, operand. Inside or=(…) and
// in.(…) the operand is quoted where a comma, parenthesis, dot, colon, quote, backslash
// or blank would otherwise change how the backend splits it.
class Filter
{
public:
    static Filter eq(const QString &column, const FilterValue &value) { return simple(column, "eq", value); }
    static Filter neq(const QString &column, const FilterValue &value) { return simple(column, "neq", value); }
    static Filter gt(const QString &column, const FilterValue &value) { return simple(column, "gt", value); }
    static Filter gte(const QString &column, const FilterValue &value) { return simple(column, "gte", value); }
    static Filter lt(const QString &column, const FilterValue &value) { return simple(column, "lt", value); }
    static Filter lte(const QString &column, const FilterValue &value) { return simple(column, "lte", value); }
    static Filter like(const QString &column, const FilterValue &pattern) { return simple(column, "like", pattern); }
    static Filter ilike(const QString &column, const FilterValue &pattern) { return simple(column, "ilike", pattern); }
    // value: null, true, false (or "unknown")
    static Filter is(const QString &column, const FilterValue &value);
    static Filter in(const QString &column, const std::vector<FilterValue> &values);
    // any of the conditions (nested or=(…) inside another or=(…))
    static Filter any(const std::vector<Filter> &conditions);
    // all of the conditions (and(…) inside an or=(…))
    static Filter all(const std::vector<Filter> &conditions);
    // the condition negated: column=not.op.value, column.not.op.value inside or=(…)
    static Filter negate(Filter condition);

    // "column", "eq.value" as a top-level query parameter.
    QString queryKey() const;
    QString queryValue() const;
    // "column.eq.value" (quoted) as an element of or=(…).
    QString logicElement() const;

    // PostgREST's quoting of one value inside in.(…) or or=(…).
    static QString quoted(const QString &value);

private:
    static Filter simple(const QString &column, const char *op, const FilterValue &value);
    static Filter logic(const char *op, const std::vector<Filter> &conditions);

    QString m_column;      // empty for and/or groups
    QString m_operator;    // eq, in, or, and, …
    QString m_rawOperand;  // the operand at top level
    QString m_listOperand; // the operand inside a logic group
    bool m_negated = false;
};

// The query string of a request: pairs in order, each percent-encoded so that only
// unreserved characters travel as they are.
class QueryParams
{
public:
    void append(const QString &key, const QString &value);
    void set(const QString &key, const QString &value); // replaces the key's earlier values
    QString value(const QString &key) const;
    bool contains(const QString &key) const;
    bool isEmpty() const { return m_pairs.isEmpty(); }
    QString encoded() const;

    static QString encode(const QString &text);

private:
    QList<std::pair<QString, QString>> m_pairs;
};

} // namespace orvek
