/*
 * Narrows command text to raw bytes for writing; U+20AC, for instance, goes out as 0xAC.
 */
#include "devices/scale/data/transports/scale_transport.h"

namespace orvek {

QByteArray codeUnitBytes(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar unit : text)
        bytes.append(static_cast<char>(unit.unicode() & 0xFF));
    return bytes;
}

} // namespace orvek
