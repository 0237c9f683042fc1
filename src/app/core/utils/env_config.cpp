/*
 * Parses KEY=value text and keeps one process-wide table for lookups. parse() only returns its
 * result; values become visible to value() and has() once install() has replaced the whole table.
 */
#include "core/utils/env_config.h"

namespace orvek {

namespace {

// Strips one pair of matching quotes, so "a b" gives a b, while a lone quote character stays as it
// is.
QString unquoted(const QString &value)
{
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == u'"' || first == u'\'') && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

} // namespace

EnvConfig::Parsed EnvConfig::parse(const QString &text)
{
    Parsed parsed;
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const qsizetype eq = line.indexOf(u'=');
        const QString key = eq < 0 ? QString() : line.left(eq).trimmed();
        if (key.isEmpty() || key.contains(u' ')) {
            parsed.problems.append(QStringLiteral("line %1: expected KEY=value, ignored").arg(i + 1));
            continue;
        }
        // Only the first = splits the line, so A=b=c stores b=c under A; a repeated key keeps its
        // last value.
        parsed.values.insert(key, unquoted(line.mid(eq + 1).trimmed()));
    }
    return parsed;
}

QHash<QString, QString> &EnvConfig::table()
{
    static QHash<QString, QString> values;
    return values;
}

void EnvConfig::install(QHash<QString, QString> values)
{
    table() = std::move(values);
}

QString EnvConfig::value(const QString &key)
{
    return table().value(key);
}

bool EnvConfig::has(const QString &key)
{
    return table().contains(key);
}

} // namespace orvek
