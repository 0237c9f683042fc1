/*
 * Builds the query string of a PostgREST request. A Filter keeps its operand in two forms: raw for
 * a parameter of its own, quoted for use inside a list or an and/or group. queryKey() and
 * queryValue() give the first form, logicElement() the second. Texts stay unencoded until
 * QueryParams::encoded() joins them.
 */
#include "platform/backend_client/postgrest_filter.h"

#include "json/ordered_json.h"

#include <QUrl>

namespace orvek {

// The JSON writer gives the shortest digits that read back as the same number, with a point
// whatever the locale: 0.1 stays "0.1".
FilterValue::FilterValue(double value)
    : m_text(QString::fromStdString(Json(value).dump()))
{
}

FilterValue::FilterValue(const Json &value)
    : m_text(value.is_string() ? QString::fromStdString(value.get<std::string>())
                               : QString::fromStdString(value.dump()))
{
}

// Quotes a value whose characters would be read as list syntax: Smith, J becomes "Smith, J". An
// empty value is quoted too, or nothing would stand in its place.
QString Filter::quoted(const QString &value)
{
    static const QString reserved = QStringLiteral(",.:()\"\\");
    bool needsQuotes = value.isEmpty();
    for (const QChar c : value) {
        if (reserved.contains(c) || c.isSpace()) {
            needsQuotes = true;
            break;
        }
    }
    if (!needsQuotes)
        return value;
    QString escaped = value;
    // Backslashes go first; otherwise those added before the quotes would be doubled as well.
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'"', QStringLiteral("\\\""));
    return u'"' + escaped + u'"';
}

Filter Filter::simple(const QString &column, const char *op, const FilterValue &value)
{
    Filter f;
    f.m_column = column;
    f.m_operator = QString::fromLatin1(op);
    f.m_rawOperand = value.text();
    f.m_listOperand = quoted(value.text());
    return f;
}

Filter Filter::is(const QString &column, const FilterValue &value)
{
    // is. takes a keyword, never a quoted text
    Filter f = simple(column, "is", value);
    // Replaces the quoted form from simple() too, so the keyword stays bare within a group.
    f.m_rawOperand = f.m_listOperand = value.text().toLower();
    return f;
}

Filter Filter::in(const QString &column, const std::vector<FilterValue> &values)
{
    QStringList items;
    for (const auto &v : values)
        items.append(quoted(v.text()));
    Filter f;
    f.m_column = column;
    f.m_operator = QStringLiteral("in");
    // The items are quoted even in the raw form, because commas separate them here: the values a,b
    // and c give ("a,b",c).
    f.m_rawOperand = f.m_listOperand = u'(' + items.join(u',') + u')';
    return f;
}

// The column stays empty, which is how the methods below recognise a group. Groups nest, as in
// or=(a.eq.1,and(b.eq.2,c.eq.3)).
Filter Filter::logic(const char *op, const std::vector<Filter> &conditions)
{
    QStringList items;
    for (const auto &c : conditions)
        items.append(c.logicElement());
    Filter f;
    f.m_operator = QString::fromLatin1(op);
    f.m_rawOperand = f.m_listOperand = u'(' + items.join(u',') + u')';
    return f;
}

Filter Filter::any(const std::vector<Filter> &conditions) { return logic("or", conditions); }
Filter Filter::all(const std::vector<Filter> &conditions) { return logic("and", conditions); }

Filter Filter::negate(Filter condition)
{
    // Toggled rather than set, so negating twice restores the condition.
    condition.m_negated = !condition.m_negated;
    return condition;
}

QString Filter::queryKey() const
{
    // A group carries its negation in the key, not.or=(…); a column condition carries it in the
    // value, price=not.gt.5.
    if (m_column.isEmpty())
        return m_negated ? QStringLiteral("not.") + m_operator : m_operator;
    return m_column;
}

QString Filter::queryValue() const
{
    if (m_column.isEmpty())
        return m_rawOperand;
    return (m_negated ? QStringLiteral("not.") : QString()) + m_operator + u'.' + m_rawOperand;
}

// Inside a group the negation follows the column, price.not.gt.5, but precedes a nested group,
// not.and(…).
QString Filter::logicElement() const
{
    const QString negation = m_negated ? QStringLiteral("not.") : QString();
    if (m_column.isEmpty())
        return negation + m_operator + m_listOperand;
    return m_column + u'.' + negation + m_operator + u'.' + m_listOperand;
}

void QueryParams::append(const QString &key, const QString &value)
{
    // Repeated keys are kept, so one column can have two bounds: price=gte.5&price=lt.9.
    m_pairs.append({key, value});
}

void QueryParams::set(const QString &key, const QString &value)
{
    // Removes each earlier pair with this key; the new one goes to the end.
    m_pairs.removeIf([&](const auto &pair) { return pair.first == key; });
    append(key, value);
}

// Gives the first match; contains() tells a missing key from an empty value.
QString QueryParams::value(const QString &key) const
{
    for (const auto &[k, v] : m_pairs) {
        if (k == key)
            return v;
    }
    return {};
}

bool QueryParams::contains(const QString &key) const
{
    return std::any_of(m_pairs.begin(), m_pairs.end(), [&](const auto &pair) { return pair.first == key; });
}

QString QueryParams::encode(const QString &text)
{
    // "&" and "=" within a text are escaped too, so they cannot split a pair. The result is plain
    // ASCII, so Latin-1 reads it unchanged.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString QueryParams::encoded() const
{
    QStringList parts;
    for (const auto &[key, value] : m_pairs)
        parts.append(encode(key) + u'=' + encode(value));
    return parts.join(u'&');
}

} // namespace orvek
