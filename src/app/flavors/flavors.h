#pragma once

#include <QString>

namespace orvek {

// The build's configuration holder. Builds carry no flavours; the name is fixed.
struct F
{
    static QString baseEndpoint();
    static QString name() { return QStringLiteral("production"); }
};

} // namespace orvek
