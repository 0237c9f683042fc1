#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace orvek {

// The ".env" configuration: one "KEY=value" a line, read once at start-up.
class EnvConfig
{
public:
    struct Parsed
    {
        QHash<QString, QString> values;
        QStringList problems; // one readable line per malformed entry
    };

    static Parsed parse(const QString &text);

    // The table of the running application.
    static void install(QHash<QString, QString> values);
    static QString value(const QString &key); // absent keys read as ""
    static bool has(const QString &key);

private:
    static QHash<QString, QString> &table();
};

} // namespace orvek
