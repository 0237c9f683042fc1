/*
 * Serves the object endpoints: handleStorage sorts a request by method and path, sends listing and
 * removal to their own functions, and reads or uploads the rest itself. An upload passes through
 * the caller's rights, the store folder, the picture's type and name clashes before anything is
 * written; then the object is stored, and its type in a side file. Reading goes back to that side
 * file for the Content-Type. The disk is the only state kept between requests.
 */
#include "backend/storage/storage_service.h"
#include "backend/auth/authenticator.h"
#include "backend/storage/bucket_operations.h"
#include "backend/storage/multipart.h"
#include "backend/storage/object_path.h"
#include "backend/storage/storage_files.h"
#include "backend/storage/storage_rights.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSaveFile>
#include <QUrl>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace orvek::backend::storage {

using json = nlohmann::ordered_json;

namespace storage_service_detail {

// type/subtype in the characters a media type may use; it goes out as a header.
bool isMediaType(const QByteArray &type)
{
    const qsizetype slash = type.indexOf('/');
    // Refuses a missing slash (-1), a leading one and a trailing one. For "image/png" the slash is
    // at 5 of 9 characters, so both halves have content.
    if (slash <= 0 || slash + 1 >= type.size() || type.count('/') != 1 || type.size() > 127)
        return false;
    // Spaces, line breaks and ';' are not in the set, so a type with parameters fails too. The
    // cast is needed because isalnum is undefined for negative char values.
    return std::all_of(type.begin(), type.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("/!#$&^_.+-", c) != nullptr;
    });
}

HttpResponse read(const BackendConfig &config, const ObjectPath &path)
{
    const QString file = filePath(config, path);
    QFile f(file);
    // Every reason gives the same 404, a side file asked for by name included. The file is opened
    // last, once it is known to be a plain file within the bucket.
    if (isContentTypeFile(path.segments.last()) || !QFileInfo(file).isFile()
        || !insideBucket(config, path.bucket, file) || !f.open(QIODevice::ReadOnly))
        return storageError(404, "not_found", "Object not found");
    HttpResponse response;
    response.status = 200;
    QByteArray type = storedContentType(file);
    // Covers an object with no side file as well as one holding something unusable; the type then
    // comes from the file's extension alone.
    if (!isMediaType(type))
        type = QMimeDatabase().mimeTypeForFile(file, QMimeDatabase::MatchExtension).name().toUtf8();
    response.setHeader("Content-Type", type);
    // Served as the stored type only: a browser must not guess a page out of a picture.
    response.setHeader("X-Content-Type-Options", "nosniff");
    response.setHeader("Cache-Control", "max-age=3600");
    response.body = f.readAll();
    return response;
}

// The buckets hold pictures. SVG is refused although it is an image type: it
// can carry script. A client that could not name the type (an unknown file
// extension gives application/octet-stream) has the bytes looked at instead.
std::optional<QByteArray> pictureType(const QByteArray &declared, const QByteArray &bytes)
{
    const auto acceptable = [](const QByteArray &type) {
        return type.startsWith("image/") && type != "image/svg+xml" && isMediaType(type);
    };
    // Parameters and case are dropped: "Image/PNG; q=1" becomes "image/png".
    const QByteArray type = declared.split(';').front().trimmed().toLower();
    if (acceptable(type))
        return type;
    // A declared type that is neither a picture nor unknown is refused without looking at the
    // bytes, so "text/plain" over PNG data gets no second chance.
    if (!type.isEmpty() && type != "application/octet-stream")
        return std::nullopt;
    const QByteArray sniffed = QMimeDatabase().mimeTypeForData(bytes).name().toLatin1();
    return acceptable(sniffed) ? std::optional(sniffed) : std::nullopt;
}

// An object's name taken by a folder, or a folder's name on the way taken by an object.
bool nameTaken(const BackendConfig &config, const ObjectPath &path)
{
    if (QFileInfo(filePath(config, path)).isDir())
        return true;
    QString partial = bucketDir(config, path.bucket);
    // Stops before the last segment, which is the object itself: for "s1/a/b.png" it looks at "s1"
    // and "s1/a". A plain file at either would make mkpath fail later.
    for (qsizetype i = 0; i + 1 < path.segments.size(); ++i) {
        partial += "/" + path.segments[i];
        if (QFileInfo(partial).isFile())
            return true;
    }
    return false;
}

HttpResponse upload(db::Database &db, const BackendConfig &config, const HttpRequest &request, const ObjectPath &path)
{
    const Caller caller = auth::authenticate(request, config, true);
    if (auto refusal = refusedWriter(db, caller, {path}, "upload"))
        return *refusal;
    // The path needs the store folder and at least a name in it. refusedWriter has already turned
    // away callers without a store.
    if (path.segments.size() < 2 || path.segments.front().toStdString() != caller.storeId)
        return storageError(403, "Unauthorized", "new row violates row-level security policy: objects go under the store's own folder");
    // An upload named "logo.png.content-type" would otherwise overwrite the type kept for
    // "logo.png".
    if (isContentTypeFile(path.segments.last()))
        return storageError(400, "InvalidKey", "Invalid key");

    // A plain upload is the whole body under the request's own type; for a multipart one both are
    // replaced by those of the file part.
    QByteArray bytes = request.body;
    QByteArray contentType = request.header("Content-Type");
    if (contentType.startsWith("multipart/form-data")) {
        const auto part = firstFilePart(request.body, contentType);
        if (!part)
            return storageError(400, "InvalidRequest", "No file found in the multipart body");
        bytes = part->data;
        contentType = part->contentType;
    }
    const auto picture = pictureType(contentType, bytes);
    if (!picture)
        return storageError(415, "invalid_mime_type",
                            "mime type " + (contentType.isEmpty() ? std::string("(none)") : contentType.toStdString())
                                + " is not supported: the buckets hold pictures");
    const QString file = filePath(config, path);
    // PUT replaces without the header; POST needs "x-upsert: true", or an existing object gives
    // 409.
    const bool upsert = request.header("x-upsert").trimmed().toLower() == "true" || request.method == "PUT";
    if (nameTaken(config, path))
        return storageError(409, "Duplicate", "A folder and an object cannot share a name on this path");
    if (QFileInfo::exists(file) && !upsert)
        return storageError(409, "Duplicate", "The resource already exists");
    // The folders are made first because insideBucket can resolve only a folder that exists.
    if (!QDir().mkpath(QFileInfo(file).absolutePath()) || !insideBucket(config, path.bucket, file))
        return storageError(400, "InvalidKey", "Invalid key");
    // QSaveFile writes to a temporary file and renames it on commit, so a failed write leaves an
    // earlier object as it was.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        return storageError(500, "internal", "The object could not be stored");
    // Written after the object, and a failure here does not fail the upload: an object without a
    // side file is still served, by its extension.
    QSaveFile meta(contentTypeFile(file));
    if (meta.open(QIODevice::WriteOnly)) {
        meta.write(*picture);
        meta.commit();
    }
    return HttpResponse::json(200, {{"Key", path.key().toStdString()}, {"Id", objectId(path)}});
}

} // namespace storage_service_detail

HttpResponse handleStorage(db::Database &db, const BackendConfig &config, const HttpRequest &request,
                           const QString &rest)
{
    using namespace storage_service_detail;
    // Has to come before parseObjectPath, which would take "list" for a bucket and refuse it.
    if (request.method == "POST" && rest.startsWith("list/"))
        return listObjects(db, config, request, QUrl::fromPercentEncoding(rest.mid(5).toUtf8()));
    // Only a bare bucket name counts as a removal, with the paths in the body. A DELETE naming an
    // object falls through to the 405 at the end.
    if (request.method == "DELETE" && !rest.contains('/'))
        return removeObjects(db, config, request, QUrl::fromPercentEncoding(rest.toUtf8()));
    QString remainder = rest;
    // Remembered after the prefix is cut off, so that an upload to a public address ends in 405.
    const bool publicRead = remainder.startsWith("public/");
    if (publicRead)
        remainder = remainder.mid(7);
    const auto path = parseObjectPath(remainder);
    if (!path)
        return storageError(400, "InvalidKey", "Invalid bucket or object path");
    if (request.method == "GET" || request.method == "HEAD") {
        // HEAD does the full read and drops the body, which keeps its status and headers those of
        // GET.
        HttpResponse response = read(config, *path);
        if (request.method == "HEAD")
            response.body.clear();
        return response;
    }
    if (!publicRead && (request.method == "POST" || request.method == "PUT")) {
        // 10,485,760 bytes still pass. The whole body is measured, so multipart headers and
        // boundaries count towards the limit.
        if (request.body.size() > 10 * 1024 * 1024)
            return storageError(413, "Payload too large", "The object exceeded the maximum allowed size");
        return upload(db, config, request, *path);
    }
    return storageError(405, "method_not_allowed", "Method not allowed");
}

} // namespace orvek::backend::storage
