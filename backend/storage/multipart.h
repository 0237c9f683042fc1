#pragma once

#include <QByteArray>

#include <optional>

namespace orvek::backend::storage {

struct FilePart
{
    QByteArray data;
    QByteArray contentType;
};

// The first part of a multipart/form-data body that carries a file (or, when
// none names a file name, the first part with content).
std::optional<FilePart> firstFilePart(const QByteArray &body, const QByteArray &contentTypeHeader);

} // namespace orvek::backend::storage
