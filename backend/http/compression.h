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

// The bytes as one gzip member.
QByteArray gzipCompress(const QByteArray &data);

} // namespace orvek::backend
