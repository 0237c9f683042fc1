/*
 * Converts a picture value between a storage key, an address and what a screen loads. Apart from
 * pictureKey(), the public functions rest on storedPictureKey(), which finds the key in a value or
 * answers an empty text. Keys are held percent-decoded: decoding happens on the way in from an
 * address and encoding on the way out, so the two must change together.
 */
#include "core/image/picture_address.h"

#include "core/image/image_sources.h"
#include "core/utils/api_list.h"

#include <QStringList>
#include <QUrl>

namespace orvek {

namespace {

constexpr QLatin1StringView kStorageObjects("/storage/v1/object/");
constexpr QLatin1StringView kPublicObjects("public/");

bool namesPictureBucket(const QString &key)
{
    for (const char *bucket : {kProductPictures, kStorePictures}) {
        const QLatin1StringView name(bucket);
        // The length test asks for at least one character after the slash: "store-assets/" is no
        // key, "store-assets/a.png" is. The slash test keeps out "store-assets-old/a.png".
        if (key.size() > name.size() + 1 && key.startsWith(name) && key.at(name.size()) == u'/')
            return true;
    }
    return false;
}

// The key inside an address of the backend's storage ("…/storage/v1/object/[public/]<bucket>/<path>").
QString pictureKeyInAddress(const QString &address)
{
    if (!_isNetworkUrl(address))
        return {};
    // Taken still encoded so that the loop below decodes exactly once: "my%20tea.png" becomes "my
    // tea.png", and "%2520" becomes "%20", not a space.
    const QString path = QUrl(address).path(QUrl::FullyEncoded);
    const qsizetype at = path.indexOf(kStorageObjects);
    if (at < 0)
        return {};
    QString rest = path.mid(at + kStorageObjects.size());
    if (rest.startsWith(kPublicObjects))
        rest = rest.mid(kPublicObjects.size());
    QStringList segments;
    for (const QString &segment : rest.split(u'/'))
        segments.append(QUrl::fromPercentEncoding(segment.toUtf8()));
    const QString key = segments.join(u'/');
    return namesPictureBucket(key) ? key : QString();
}

// The key a value names, or "" when it names none.
QString storedPictureKey(const QString &value)
{
    const QString text = value.trimmed();
    return namesPictureBucket(text) ? text : pictureKeyInAddress(text);
}

} // namespace

QString pictureKey(const QString &bucket, const QString &objectPath)
{
    return bucket + u'/' + objectPath;
}

QString pictureAddress(const QString &stored)
{
    const QString key = storedPictureKey(stored);
    if (key.isEmpty())
        return stored.trimmed();
    QStringList segments;
    // Encoded segment by segment, since toPercentEncoding() would turn the slashes between them
    // into "%2F".
    for (const QString &segment : key.split(u'/'))
        segments.append(QString::fromLatin1(QUrl::toPercentEncoding(segment)));
    return ApiList::serverStorageUrl() + u'/' + segments.join(u'/');
}

QString pictureToStore(const QString &stored)
{
    const QString key = storedPictureKey(stored);
    return key.isEmpty() ? stored.trimmed() : key;
}

bool isStoredPicture(const QString &value)
{
    // The second test takes in http and https addresses that hold no key of the two buckets.
    return !storedPictureKey(value).isEmpty() || _isNetworkUrl(value);
}

QString shownPicture(const QString &value)
{
    return isStoredPicture(value) ? pictureAddress(value) : value;
}

} // namespace orvek
