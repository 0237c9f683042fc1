#include "devices/scale/data/parsers/utf8_stream_decoder.h"

#include <QStringDecoder>

namespace orvek {

namespace utf8stream {

// How many bytes a character starting with this byte has; 0 for a byte no
// character starts with.
int sequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// Where an unfinished character at the end of the bytes begins, or their size.
qsizetype unfinishedTail(const QByteArray &bytes)
{
    const qsizetype size = bytes.size();
    for (qsizetype at = size - 1; at >= 0 && at >= size - 3; --at) {
        const auto byte = static_cast<unsigned char>(bytes.at(at));
        if ((byte & 0xC0) == 0x80)
            continue; // a continuation byte: its lead stands further back
        const int length = sequenceLength(byte);
        return length > 1 && size - at < length ? at : size;
    }
    return size;
}

} // namespace utf8stream

Utf8StreamDecoder::Decoded Utf8StreamDecoder::decode(QByteArrayView bytes)
{
    QByteArray joined = pending_ + bytes.toByteArray();
    const qsizetype complete = utf8stream::unfinishedTail(joined);
    pending_ = joined.mid(complete);
    joined.truncate(complete);

    // Qt's stateful decoding drops the byte after a character cut short, so the
    // carry is kept here and each piece is decoded on its own.
    QStringDecoder decoder(QStringConverter::Utf8,
        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInvalidToNull);
    Decoded decoded{decoder.decode(joined), -1};
    if (decoder.hasError()) {
        decoded.malformedAt = decoded.text.indexOf(QChar(QChar::Null));
        decoded.text.remove(QChar(QChar::Null));
    }
    return decoded;
}

} // namespace orvek
