/*
 * Cuts a multipart/form-data body into its parts by searching for the boundary text and copying
 * out what lies between two delimiters. formParts takes the boundary from the Content-Type header
 * and fills one FormPart per section, with dispositionValue reading the field and file names.
 * firstFilePart runs on that list and picks the one part an upload stores.
 */
#include "backend/storage/multipart.h"

#include <QList>

namespace orvek::backend::storage {

namespace multipart_detail {

// The value of `key="…"` (or key=… up to ';') in a Content-Disposition line.
QByteArray dispositionValue(const QByteArray &line, const QByteArray &key)
{
    qsizetype at = 0;
    // For key "name", the match inside `filename="a.png"` follows an 'e', so the search moves on
    // past it; a match after a space or ';' is taken.
    while ((at = line.indexOf(key + "=", at)) >= 0) {
        // "name=" must not match the tail of "filename=".
        if (at == 0 || line[at - 1] == ' ' || line[at - 1] == ';')
            break;
        at += key.size();
    }
    if (at < 0)
        return {};
    qsizetype start = at + key.size() + 1;
    if (start < line.size() && line[start] == '"') {
        QByteArray value;
        for (qsizetype i = start + 1; i < line.size() && line[i] != '"'; ++i) {
            // A backslash makes the next character literal, so `"a\"b"` gives `a"b` and the inner
            // quote does not end the value.
            if (line[i] == '\\' && i + 1 < line.size())
                ++i;
            value += line[i];
        }
        return value;
    }
    const qsizetype end = line.indexOf(';', start);
    return line.mid(start, end < 0 ? -1 : end - start).trimmed();
}

} // namespace multipart_detail

std::vector<FormPart> formParts(const QByteArray &body, const QByteArray &contentTypeHeader)
{
    std::vector<FormPart> parts;
    const qsizetype at = contentTypeHeader.indexOf("boundary=");
    if (at < 0)
        return parts;
    QByteArray boundary = contentTypeHeader.mid(at + 9).split(';').front().trimmed();
    if (boundary.startsWith('"') && boundary.endsWith('"') && boundary.size() >= 2)
        boundary = boundary.mid(1, boundary.size() - 2);
    if (boundary.isEmpty())
        return parts;
    const QByteArray delimiter = "--" + boundary;
    qsizetype pos = body.indexOf(delimiter);
    while (pos >= 0) {
        const qsizetype headerStart = pos + delimiter.size() + 2; // skip CRLF
        const qsizetype next = body.indexOf("\r\n" + delimiter, headerStart);
        // The body's end is marked by the boundary followed by "--". A part with no delimiter
        // after it, as in a body cut short, is dropped and not returned half read.
        if (next < 0 || body.mid(pos + delimiter.size(), 2) == "--")
            break;
        const qsizetype headerEnd = body.indexOf("\r\n\r\n", headerStart);
        if (headerEnd < 0 || headerEnd > next)
            break;
        FormPart part;
        part.data = body.mid(headerEnd + 4, next - headerEnd - 4);
        for (const QByteArray &line : body.mid(headerStart, headerEnd - headerStart).split('\n')) {
            const QByteArray trimmed = line.trimmed();
            const QByteArray lower = trimmed.toLower();
            if (lower.startsWith("content-type:"))
                part.contentType = trimmed.mid(13).trimmed();
            else if (lower.startsWith("content-disposition:")) {
                part.name = multipart_detail::dispositionValue(trimmed, "name");
                part.fileName = multipart_detail::dispositionValue(trimmed, "filename");
                part.namesFile = trimmed.contains("filename=");
            }
        }
        parts.push_back(std::move(part));
        // Steps over the CRLF only, so pos stands on the delimiter's first dash, as it did for the
        // first part.
        pos = next + 2;
    }
    return parts;
}

std::optional<FilePart> firstFilePart(const QByteArray &body, const QByteArray &contentTypeHeader)
{
    std::optional<FilePart> fallback;
    for (const FormPart &part : formParts(body, contentTypeHeader)) {
        if (part.namesFile)
            return FilePart{part.data, part.contentType};
        // Kept only until a part with a filename turns up: such a part wins even when it comes
        // later.
        if (!fallback && !part.data.isEmpty() && !part.contentType.isEmpty())
            fallback = FilePart{part.data, part.contentType};
    }
    return fallback;
}

} // namespace orvek::backend::storage
