#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace orvek {

// Replaces a file so that a crash at any moment leaves either the old or the new
// content, never a mix: write a temporary file beside it (owner-only), flush it to
// disk, rename it over the target, then sync the folder. Throws KeyStoreError.
void writeFileAtomically(const QString &path, const QByteArray &content);

// The whole file; std::nullopt when it does not exist. Throws KeyStoreError when it
// exists but cannot be read.
std::optional<QByteArray> readWholeFile(const QString &path);

} // namespace orvek
