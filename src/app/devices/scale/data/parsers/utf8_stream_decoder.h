#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace orvek {

// Decodes a byte stream as UTF-8 chunk by chunk: a character split between two
// chunks is joined, and malformed bytes are dropped alone, never the text
// around them.
class Utf8StreamDecoder
{
public:
    struct Decoded
    {
        QString text;              // without the malformed bytes
        qsizetype malformedAt = -1; // where in text the first malformed bytes stood; -1: none
        bool malformed() const { return malformedAt >= 0; }
    };

    Decoded decode(QByteArrayView bytes);
    // Forgets a character left incomplete by the last chunk.
    void reset() { pending_.clear(); }

private:
    // The start of a character whose remaining bytes have not come yet.
    QByteArray pending_;
};

} // namespace orvek
