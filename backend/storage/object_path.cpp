/*
 * Turns the text that names an object, from a URL or a request body, into an ObjectPath, or into
 * nothing when any piece is refused. Both parsers put each segment through acceptableSegment and
 * accept only the buckets isKnownBucket lists, so code building file names from the result need
 * not check segments again.
 */
#include "backend/storage/object_path.h"

#include <QUrl>

namespace orvek::backend::storage {

namespace {

bool acceptableSegment(const QString &segment)
{
    if (segment.isEmpty() || segment == "." || segment == ".." || segment.size() > 255)
        return false;
    for (const QChar c : segment)
        if (c == '/' || c == '\\' || c == ':' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}

} // namespace

std::optional<ObjectPath> parseObjectKey(const QString &bucket, QString path, bool allowEmpty)
{
    if (!isKnownBucket(bucket))
        return std::nullopt;
    if (path.startsWith(u'/'))
        path.remove(0, 1);
    if (path.endsWith(u'/'))
        path.chop(1);
    ObjectPath key{bucket, {}};
    if (path.isEmpty())
        return allowEmpty ? std::optional(key) : std::nullopt;
    key.segments = path.split(u'/');
    // Fifteen segments beside the bucket, the same depth parseObjectPath allows with its sixteen
    // pieces, the bucket included.
    if (key.segments.size() > 15)
        return std::nullopt;
    for (const QString &segment : key.segments)
        if (!acceptableSegment(segment))
            return std::nullopt;
    return key;
}

bool isKnownBucket(const QString &bucket) { return bucket == "store-assets" || bucket == "product-assets"; }

std::optional<ObjectPath> parseObjectPath(const QString &rest)
{
    const QStringList raw = rest.split('/');
    if (raw.size() < 2 || raw.size() > 16)
        return std::nullopt;
    ObjectPath path;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QByteArray encoded = raw[i].toUtf8();
        if (encoded.contains('\0'))
            return std::nullopt;
        // Decoded after the split: "a%2Fb" stays one piece and is refused for its slash, and
        // "%2e%2e" is refused as "..".
        const QString segment = QUrl::fromPercentEncoding(encoded);
        if (!acceptableSegment(segment))
            return std::nullopt;
        if (i == 0)
            path.bucket = segment;
        else
            path.segments.append(segment);
    }
    if (!isKnownBucket(path.bucket))
        return std::nullopt;
    return path;
}

} // namespace orvek::backend::storage
