#include "backend/storage/multipart.h"

#include <QList>

namespace orvek::backend::storage {

std::optional<FilePart> firstFilePart(const QByteArray &body, const QByteArray &contentTypeHeader)
{
    const qsizetype at = contentTypeHeader.indexOf("boundary=");
    if (at < 0)
        return std::nullopt;
    QByteArray boundary = contentTypeHeader.mid(at + 9).split(';').front().trimmed();
    if (boundary.startsWith('"') && boundary.endsWith('"') && boundary.size() >= 2)
        boundary = boundary.mid(1, boundary.size() - 2);
    if (boundary.isEmpty())
        return std::nullopt;
    const QByteArray delimiter = "--" + boundary;
    std::optional<FilePart> fallback;
    qsizetype pos = body.indexOf(delimiter);
    while (pos >= 0) {
        const qsizetype headerStart = pos + delimiter.size() + 2; // skip CRLF
        const qsizetype next = body.indexOf("\r\n" + delimiter, headerStart);
        if (next < 0 || body.mid(pos + delimiter.size(), 2) == "--")
            break;
        const qsizetype headerEnd = body.indexOf("\r\n\r\n", headerStart);
        if (headerEnd < 0 || headerEnd > next)
            break;
        const QByteArray headers = body.mid(headerStart, headerEnd - headerStart);
        FilePart part;
        part.data = body.mid(headerEnd + 4, next - headerEnd - 4);
        for (const QByteArray &line : headers.split('\n')) {
            const QByteArray trimmed = line.trimmed();
            if (trimmed.toLower().startsWith("content-type:"))
                part.contentType = trimmed.mid(13).trimmed();
        }
        if (headers.contains("filename="))
            return part;
        if (!fallback && !part.data.isEmpty() && !part.contentType.isEmpty())
            fallback = part;
        pos = next + 2;
    }
    return fallback;
}

} // namespace orvek::backend::storage
