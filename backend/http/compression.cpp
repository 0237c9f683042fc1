#include "backend/http/compression.h"
#include "json/text_buffer.h"

#include <QList>

#include <zlib.h>

namespace orvek::backend {

bool acceptsGzip(const QByteArray &acceptEncoding)
{
    for (const QByteArray &entry : acceptEncoding.split(',')) {
        const QList<QByteArray> parts = entry.split(';');
        const QByteArray coding = parts.front().trimmed().toLower();
        if (coding != "gzip" && coding != "x-gzip")
            continue;
        for (qsizetype i = 1; i < parts.size(); ++i) {
            const QByteArray parameter = parts[i].trimmed();
            if (parameter.startsWith("q=") && parameter.mid(2).toDouble() <= 0)
                return false;
        }
        return true;
    }
    return false;
}

QByteArray gzipCompress(const QByteArray &data)
{
    z_stream stream{};
    // 15 window bits + 16: a gzip header and trailer rather than raw zlib.
    // The fastest level: a till waits for the answer, and JSON still shrinks several times.
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    QByteArray out;
    const qsizetype bound = qsizetype(deflateBound(&stream, uLong(data.size())));
    text_buffer::reserve(out, size_t(bound));
    out.resize(bound);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = deflate(&stream, Z_FINISH);
    const qsizetype written = qsizetype(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        return {};
    out.truncate(written);
    return out;
}

namespace {

// Text shrinks; images and archives from storage are compressed already.
bool compressionTextType(const HttpResponse &response)
{
    for (const auto &[name, value] : response.headers)
        if (name.compare("Content-Type", Qt::CaseInsensitive) == 0)
            return value.startsWith("application/json") || value.startsWith("application/vnd.pgrst")
                   || value.startsWith("text/");
    return false;
}

bool compressionAlreadyEncoded(const HttpResponse &response)
{
    for (const auto &header : response.headers)
        if (header.first.compare("Content-Encoding", Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

void compressForClient(HttpResponse &response, const QByteArray &acceptEncoding)
{
    if (response.body.size() < kGzipThreshold || !acceptsGzip(acceptEncoding) || !compressionTextType(response)
        || compressionAlreadyEncoded(response))
        return;
    QByteArray compressed = gzipCompress(response.body);
    if (compressed.isEmpty())
        return; // sent as it is rather than not at all
    response.body = std::move(compressed);
    response.setHeader("Content-Encoding", "gzip");
    response.setHeader("Vary", "Accept-Encoding");
}

} // namespace orvek::backend
