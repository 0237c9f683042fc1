#pragma once

#include <QString>

namespace orvek {

// A picture in the backend's storage is kept in its row as the object's key,
// "<bucket>/<path>" ("product-assets/<store>/<product>-tea.png"), never as an address:
// each terminal reaches the backend at the address it is configured with (the shop's
// network address on a second till, another port after a change) and builds the
// picture's address from that.

inline constexpr auto kProductPictures = "product-assets";
inline constexpr auto kStorePictures = "store-assets";

// The key of an object of a bucket.
QString pictureKey(const QString &bucket, const QString &objectPath);

// Where to load a stored picture from: the object of a key at the configured backend; an
// address of one of the backend's own objects, as rows written before keys were kept hold
// (any host or port), likewise; any other address as it is; nothing for nothing.
QString pictureAddress(const QString &stored);

// What a row keeps for a picture already stored: its key, also for an address of one of
// the backend's own objects; any other address as it is.
QString pictureToStore(const QString &stored);

// Whether the value names a picture already stored (a key or a network address) rather
// than a file of this device still to be uploaded.
bool isStoredPicture(const QString &value);

// What a screen shows for a value that is either a stored picture (its address) or a
// file picked on this device (its path, unchanged).
QString shownPicture(const QString &value);

} // namespace orvek
