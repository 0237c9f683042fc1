#pragma once

#include "backend/auth/caller.h"
#include "backend/backend_config.h"
#include "backend/http/http_types.h"
#include "backend/storage/object_path.h"

#include <QFileInfo>

#include "json/ordered_json.h"

#include <optional>

// How the buckets sit on disk: <storage dir>/<bucket>/<store id>/<path>, each
// object's content type in a side file beside it (<name>.content-type), which
// is never served, listed or removed as an object of its own.
namespace orvek::backend::storage {

HttpResponse storageError(int status, const std::string &error, const std::string &message);

QString bucketDir(const BackendConfig &config, const QString &bucket);
QString filePath(const BackendConfig &config, const ObjectPath &path);
// The resolved file stays inside the bucket's folder even if a folder on the
// way is a symbolic link.
bool insideBucket(const BackendConfig &config, const QString &bucket, const QString &file);

bool isContentTypeFile(const QString &name);
QString contentTypeFile(const QString &file);
QByteArray storedContentType(const QString &file);

// A stable id for the object at this key (the same on every upload and list).
std::string objectId(const ObjectPath &path);
// An object as the storage API describes it in lists and removals.
nlohmann::ordered_json objectInfo(const ObjectPath &path, const QFileInfo &file);
std::string isoTime(const QDateTime &time);

// The request body as a JSON object, or the 400 that refuses it.
std::optional<nlohmann::ordered_json> bodyObject(const HttpRequest &request, HttpResponse &refusal);

} // namespace orvek::backend::storage
