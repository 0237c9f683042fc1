#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace orvek::backend::storage {

// A bucket and an object path taken from a URL, checked segment by segment:
// no empty, "." or ".." segments, no backslashes, NUL or control characters,
// no encoded slashes. Anything else is refused before a file name is built.
struct ObjectPath
{
    QString bucket;
    QStringList segments;

    QString key() const { return bucket + "/" + segments.join('/'); }
};

// `rest` is the encoded remainder after "/storage/v1/object/".
std::optional<ObjectPath> parseObjectPath(const QString &rest);

// A path inside a known bucket as a request body names it (not URL-encoded):
// "store/logo.png"; one leading or trailing slash is ignored. An empty path
// is allowed only when `allowEmpty` (the bucket's root, for listing).
std::optional<ObjectPath> parseObjectKey(const QString &bucket, QString path, bool allowEmpty = false);

bool isKnownBucket(const QString &bucket);

} // namespace orvek::backend::storage
