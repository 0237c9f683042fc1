#include "backend/storage/storage_service.h"
#include "backend/auth/authenticator.h"
#include "backend/schema/value_codec.h"
#include "backend/storage/multipart.h"
#include "backend/storage/object_path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSaveFile>

namespace orvek::backend::storage {

using json = nlohmann::ordered_json;

namespace {

HttpResponse storageError(int status, const std::string &error, const std::string &message)
{
    return HttpResponse::json(status, {{"statusCode", std::to_string(status)}, {"error", error}, {"message", message}});
}

QString filePath(const BackendConfig &config, const ObjectPath &path)
{
    return config.storageDir() + "/" + path.bucket + "/" + path.segments.join('/');
}

// The resolved file must stay inside the bucket's folder even if a folder on
// the way is a symbolic link.
bool insideBucket(const BackendConfig &config, const ObjectPath &path, const QString &file)
{
    const QString bucketDir = QDir(config.storageDir() + "/" + path.bucket).canonicalPath();
    const QString parent = QFileInfo(file).absoluteDir().canonicalPath();
    return !bucketDir.isEmpty() && !parent.isEmpty() && (parent == bucketDir || parent.startsWith(bucketDir + "/"));
}

HttpResponse read(const BackendConfig &config, const ObjectPath &path)
{
    const QString file = filePath(config, path);
    QFile f(file);
    if (!QFileInfo(file).isFile() || !insideBucket(config, path, file) || !f.open(QIODevice::ReadOnly))
        return storageError(404, "not_found", "Object not found");
    HttpResponse response;
    response.status = 200;
    QFile meta(file + ".content-type");
    QByteArray type = meta.open(QIODevice::ReadOnly) ? meta.readAll().trimmed() : QByteArray();
    if (type.isEmpty())
        type = QMimeDatabase().mimeTypeForFile(file, QMimeDatabase::MatchExtension).name().toUtf8();
    response.setHeader("Content-Type", type);
    response.setHeader("Cache-Control", "max-age=3600");
    response.body = f.readAll();
    return response;
}

HttpResponse upload(const BackendConfig &config, const HttpRequest &request, const ObjectPath &path)
{
    const Caller caller = auth::authenticate(request, config, true);
    if (caller.anonymous())
        return storageError(401, "Unauthorized", "Unauthorized: sign-in required to upload");
    if (!caller.hasStore())
        return storageError(403, "Unauthorized", "new row violates row-level security policy");
    if (path.segments.size() < 2 || path.segments.front().toStdString() != caller.storeId)
        return storageError(403, "Unauthorized", "new row violates row-level security policy: objects go under the store's own folder");
    if (path.segments.last().endsWith(".content-type"))
        return storageError(400, "InvalidKey", "Invalid key");

    QByteArray bytes = request.body;
    QByteArray contentType = request.header("Content-Type");
    if (contentType.startsWith("multipart/form-data")) {
        const auto part = firstFilePart(request.body, contentType);
        if (!part)
            return storageError(400, "InvalidRequest", "No file found in the multipart body");
        bytes = part->data;
        contentType = part->contentType;
    }
    const QString file = filePath(config, path);
    const bool upsert = request.header("x-upsert").trimmed().toLower() == "true" || request.method == "PUT";
    if (QFileInfo::exists(file) && !upsert)
        return storageError(409, "Duplicate", "The resource already exists");
    if (!QDir().mkpath(QFileInfo(file).absolutePath()) || !insideBucket(config, path, file))
        return storageError(400, "InvalidKey", "Invalid key");
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        return storageError(500, "internal", "The object could not be stored");
    QSaveFile meta(file + ".content-type");
    if (meta.open(QIODevice::WriteOnly)) {
        meta.write(contentType.isEmpty() ? QByteArray("application/octet-stream") : contentType);
        meta.commit();
    }
    return HttpResponse::json(200, {{"Key", path.key().toStdString()}, {"Id", schema::newUuid()}});
}

} // namespace

HttpResponse handleStorage(db::Database &db, const BackendConfig &config, const HttpRequest &request,
                           const QString &rest)
{
    (void)db;
    QString remainder = rest;
    const bool publicRead = remainder.startsWith("public/");
    if (publicRead)
        remainder = remainder.mid(7);
    const auto path = parseObjectPath(remainder);
    if (!path)
        return storageError(400, "InvalidKey", "Invalid bucket or object path");
    if (request.method == "GET" || request.method == "HEAD") {
        HttpResponse response = read(config, *path);
        if (request.method == "HEAD")
            response.body.clear();
        return response;
    }
    if (!publicRead && (request.method == "POST" || request.method == "PUT")) {
        if (request.body.size() > 10 * 1024 * 1024)
            return storageError(413, "Payload too large", "The object exceeded the maximum allowed size");
        return upload(config, request, *path);
    }
    return storageError(405, "method_not_allowed", "Method not allowed");
}

} // namespace orvek::backend::storage
