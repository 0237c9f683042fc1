/*
 * Maps object paths to files on disk and describes those files in the storage API's JSON. The type
 * of an object is kept in a side file, whose name contentTypeFile builds and isContentTypeFile
 * recognises; the two must agree on the suffix. Shared helpers for error answers and for reading a
 * JSON request body stand here too.
 */
#include "backend/storage/storage_files.h"

#include "printing/json_limits.h"

#include <QDir>
#include <QFile>
#include <QUuid>

namespace orvek::backend::storage {

using Json = nlohmann::ordered_json;

HttpResponse storageError(int status, const std::string &error, const std::string &message)
{
    return HttpResponse::json(status, {{"statusCode", std::to_string(status)}, {"error", error}, {"message", message}});
}

QString bucketDir(const BackendConfig &config, const QString &bucket) { return config.storageDir() + "/" + bucket; }

QString filePath(const BackendConfig &config, const ObjectPath &path)
{
    return bucketDir(config, path.bucket) + "/" + path.segments.join('/');
}

// Resolves the file's folder, not the file, so the file need not exist yet. The folder must:
// canonicalPath is empty for a missing one and the answer is then false. The "/" after root keeps
// a sibling such as "store-assets-old" from passing as "store-assets".
bool insideBucket(const BackendConfig &config, const QString &bucket, const QString &file)
{
    const QString root = QDir(bucketDir(config, bucket)).canonicalPath();
    const QString parent = QFileInfo(file).absoluteDir().canonicalPath();
    return !root.isEmpty() && !parent.isEmpty() && (parent == root || parent.startsWith(root + "/"));
}

bool isContentTypeFile(const QString &name) { return name.endsWith(QLatin1String(".content-type")); }

QString contentTypeFile(const QString &file) { return file + ".content-type"; }

// Empty when the side file is missing or unreadable; callers have to cope with that.
QByteArray storedContentType(const QString &file)
{
    QFile meta(contentTypeFile(file));
    return meta.open(QIODevice::ReadOnly) ? meta.readAll().trimmed() : QByteArray();
}

std::string objectId(const ObjectPath &path)
{
    // Changing this namespace would change the id of every object. The key includes the bucket, so
    // the same path in two buckets gets two ids.
    static const QUuid bucketsNamespace("{6f1c3a52-0d7e-4b8f-9a61-2c5e8d4b7f10}");
    return QUuid::createUuidV5(bucketsNamespace, path.key()).toString(QUuid::WithoutBraces).toStdString();
}

std::string isoTime(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs).toStdString();
}

Json objectInfo(const ObjectPath &path, const QFileInfo &file)
{
    // Some file systems record no creation time; the last change stands in for it.
    const QDateTime born = file.birthTime().isValid() ? file.birthTime() : file.lastModified();
    const std::string updated = isoTime(file.lastModified());
    return {{"name", path.segments.last().toStdString()},
            {"id", objectId(path)},
            {"updated_at", updated},
            {"created_at", isoTime(born)},
            {"last_accessed_at", isoTime(file.lastRead().isValid() ? file.lastRead() : file.lastModified())},
            {"metadata",
             {{"size", file.size()},
              {"mimetype", storedContentType(file.filePath()).toStdString()},
              {"cacheControl", "max-age=3600"},
              {"lastModified", updated},
              {"contentLength", file.size()},
              {"httpStatusCode", 200}}}};
}

// `refusal` is set only when nothing is returned. Exceptions from the parser other than TooDeep
// pass on to the caller.
std::optional<Json> bodyObject(const HttpRequest &request, HttpResponse &refusal)
{
    try {
        Json body = json_limits::parse(std::string_view(request.body.constData(), size_t(request.body.size())));
        if (body.is_object())
            return body;
        refusal = storageError(400, "InvalidRequest", "The body must be a JSON object");
    } catch (const json_limits::TooDeep &error) {
        refusal = storageError(400, "InvalidRequest", error.what());
    }
    return std::nullopt;
}

} // namespace orvek::backend::storage
