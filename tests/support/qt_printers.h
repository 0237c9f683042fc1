#pragma once

#include <QString>
#include <QVariant>
#include <ostream>

// Readable Qt values in GoogleTest messages (found by argument-dependent lookup,
// so they live in the global namespace like the types).
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList &texts, std::ostream *out)
{
    *out << '[' << texts.join(QStringLiteral(", ")).toStdString() << ']';
}
