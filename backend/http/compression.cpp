#include "backend/http/compression.h"
#include "json/text_buffer.h"

#include <QList>

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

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

namespace {

// At most this many threads share one answer: the rest of the machine (the
// app itself, in the embedded case) keeps its cores.
constexpr unsigned kGzipMaxThreads = 4;

// One piece of the body as raw deflate blocks, and the CRC of its bytes.
struct GzipPiece
{
    // Room for the worst case, left uninitialised: only the bytes deflate
    // writes are ever touched, a few percent of it for text.
    std::unique_ptr<char[]> deflated;
    size_t size = 0;
    uLong crc = 0;
    bool ok = false;
};

// Deflates [data, data + size) on its own. A piece that is not the last ends
// on a byte boundary without a final block (a sync flush), so the pieces
// joined one after another are one valid deflate stream.
void gzipDeflatePiece(const char *data, size_t size, bool last, GzipPiece &piece)
{
    piece.crc = crc32_z(crc32_z(0, Z_NULL, 0), reinterpret_cast<const Bytef *>(data), size);
    z_stream stream{};
    // The fastest level: a till waits for the answer, and JSON still shrinks
    // several times. Negative window bits: raw blocks, the gzip frame is ours.
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return;
    // The bound covers a finished stream; a sync flush adds a few bytes more.
    const size_t room = size_t(deflateBound(&stream, uLong(size))) + 64;
    piece.deflated.reset(new char[room]);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
    stream.avail_in = uInt(size);
    stream.next_out = reinterpret_cast<Bytef *>(piece.deflated.get());
    stream.avail_out = uInt(room);
    const int result = deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
    const bool done = last ? result == Z_STREAM_END : result == Z_OK && stream.avail_in == 0 && stream.avail_out > 0;
    piece.size = stream.total_out;
    deflateEnd(&stream);
    piece.ok = done;
}

void gzipAppendLittleEndian(QByteArray &out, uLong value)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

} // namespace

QByteArray gzipCompress(const QByteArray &data, qsizetype pieceBytes)
{
    const size_t size = size_t(data.size());
    const size_t piece = size_t(std::max<qsizetype>(pieceBytes, 1));
    const size_t count = std::max<size_t>(1, (size + piece - 1) / piece);
    std::vector<GzipPiece> pieces(count);
    const auto pieceLength = [&](size_t i) { return std::min(piece, size - std::min(size, i * piece)); };
    std::atomic<size_t> next{0};
    const auto work = [&] {
        for (size_t i = next++; i < count; i = next++)
            gzipDeflatePiece(data.constData() + i * piece, pieceLength(i), i + 1 == count, pieces[i]);
    };
    const unsigned helpers = std::min<unsigned>(unsigned(count), std::max(1u, std::min(kGzipMaxThreads, std::thread::hardware_concurrency()))) - 1;
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    for (unsigned t = 0; t < helpers; ++t)
        threads.emplace_back(work);
    work();
    for (auto &thread : threads)
        thread.join();

    size_t deflatedSize = 0;
    uLong crc = crc32_z(0, Z_NULL, 0);
    for (size_t i = 0; i < count; ++i) {
        if (!pieces[i].ok)
            return {};
        deflatedSize += pieces[i].size;
        crc = crc32_combine(crc, pieces[i].crc, z_off_t(pieceLength(i)));
    }
    // The gzip frame zlib itself writes at this level: no name, no time,
    // "fastest" in the extra flags, Unix as the system.
    static constexpr char kHeader[] = {'\x1f', '\x8b', 8, 0, 0, 0, 0, 0, 4, 3};
    QByteArray out;
    text_buffer::reserve(out, sizeof kHeader + deflatedSize + 8);
    out.append(kHeader, qsizetype(sizeof kHeader));
    for (const GzipPiece &p : pieces)
        out.append(p.deflated.get(), qsizetype(p.size));
    gzipAppendLittleEndian(out, crc);
    gzipAppendLittleEndian(out, uLong(size & 0xFFFFFFFFu));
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
