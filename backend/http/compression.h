#pragma once

#include "backend/http/http_types.h"

namespace orvek::backend {

// Answers smaller than this go as they are: compressing them saves less than it costs.
inline constexpr qsizetype kGzipThreshold = 1024;

// True when an Accept-Encoding value lets the answer be gzip (a q of 0 refuses it).
bool acceptsGzip(const QByteArray &acceptEncoding);

// Gzips the body when the client asked for it and the body is large enough;
// the headers then say so (Content-Encoding, Vary).
void compressForClient(HttpResponse &response, const QByteArray &acceptEncoding);

// Bodies are compressed in pieces of this size side by side on a few threads.
inline constexpr qsizetype kGzipPieceBytes = qsizetype(4) << 20;

// The bytes as one gzip member, which every client inflates as usual: the
// pieces' deflate blocks follow one another, each piece but the last ending
// on a byte boundary, under one CRC of the whole.
QByteArray gzipCompress(const QByteArray &data, qsizetype pieceBytes = kGzipPieceBytes);

} // namespace orvek::backend
