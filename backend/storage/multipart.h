#pragma once

#include <QByteArray>

#include <optional>
#include <vector>

namespace orvek::backend::storage {

struct FilePart
{
    QByteArray data;
    QByteArray contentType;
};

// One part of a multipart/form-data body.
struct FormPart
{
    QByteArray name;     // the form field's name
    QByteArray fileName; // empty unless the part names a file
    bool namesFile = false; // a filename, even an empty one, was given
    QByteArray contentType;
    QByteArray data;
};

// Every part of a multipart/form-data body, in order; empty when the header
// names no boundary or the body has none of its parts.
std::vector<FormPart> formParts(const QByteArray &body, const QByteArray &contentTypeHeader);

// The first part of a multipart/form-data body that carries a file (or, when
// none names a file name, the first part with content).
std::optional<FilePart> firstFilePart(const QByteArray &body, const QByteArray &contentTypeHeader);

} // namespace orvek::backend::storage
