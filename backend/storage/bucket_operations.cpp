/*
 * Answers two requests on a whole bucket, listing a folder and removing many objects, from files
 * kept under a directory per bucket. Both start with the same reader, which checks session, bucket
 * and body in that order and gives either the call or the refusal to send back. Listing then
 * collects, filters, sorts and cuts out a page; removal checks the paths and the caller's rights
 * before it deletes the first file. Each handler itself limits the caller to the folder named
 * after their store id.
 */
#include "backend/storage/bucket_operations.h"

#include "backend/auth/authenticator.h"
#include "backend/storage/storage_files.h"
#include "backend/storage/storage_rights.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <variant>

namespace orvek::backend::storage {

using Json = nlohmann::ordered_json;

namespace bucket_operations_detail {

// Name and dates are kept in typed form for filtering and sorting; json is what the answer sends.
struct Entry
{
    QString name;
    bool folder = false;
    QDateTime created;
    QDateTime updated;
    QDateTime accessed;
    Json json;
};

struct ListRequest
{
    QString prefix;
    std::int64_t limit = 100;
    std::int64_t offset = 0;
    std::string sortColumn = "name";
    bool descending = false;
    QString search;
};

// A missing or null field gives the fallback; a negative number, a text or a fraction gives
// nothing, even 2.0, which is not stored as an integer. A number too large for 64 signed bits
// turns negative in the conversion and is refused as well.
std::optional<std::int64_t> count(const Json &body, const char *key, std::int64_t fallback)
{
    const Json value = body.value(key, Json());
    if (value.is_null())
        return fallback;
    if (!value.is_number_integer() || value.get<std::int64_t>() < 0)
        return std::nullopt;
    return value.get<std::int64_t>();
}

// The body's fields, or the reason it is refused.
std::variant<ListRequest, std::string> readRequest(const Json &body)
{
    ListRequest request;
    // The default stands in only for a missing key, so an explicit null is refused here, whereas
    // count() takes null as missing.
    const Json prefix = body.value("prefix", Json(""));
    const Json search = body.value("search", Json(""));
    if (!prefix.is_string() || !search.is_string())
        return std::string("prefix and search must be texts");
    request.prefix = QString::fromStdString(prefix.get<std::string>());
    request.search = QString::fromStdString(search.get<std::string>());
    const auto limit = count(body, "limit", request.limit);
    const auto offset = count(body, "offset", request.offset);
    if (!limit || !offset)
        return std::string("limit and offset must be whole numbers of at least 0");
    request.limit = *limit;
    request.offset = *offset;
    const Json sort = body.value("sortBy", Json::object());
    if (!sort.is_object())
        return std::string("sortBy must be an object");
    const Json column = sort.value("column", Json("name"));
    const Json order = sort.value("order", Json("asc"));
    // Names outside this list must stop here, since sortTime() would take them for the last access
    // time.
    static const std::vector<std::string> columns = {"name", "created_at", "updated_at", "last_accessed_at"};
    if (!column.is_string() || std::find(columns.begin(), columns.end(), column.get<std::string>()) == columns.end())
        return std::string("sortBy.column must be name, created_at, updated_at or last_accessed_at");
    // Comparing whole JSON values also refuses an order that is not a text.
    if (order != Json("asc") && order != Json("desc"))
        return std::string("sortBy.order must be asc or desc");
    request.sortColumn = column.get<std::string>();
    request.descending = order == Json("desc");
    return request;
}

// The dates stay invalid, which is how sortEntries() knows a folder's dates are missing.
Entry folderEntry(const QString &name)
{
    return {name, true, {}, {}, {}, {{"name", name.toStdString()}, {"id", nullptr}, {"updated_at", nullptr},
                                     {"created_at", nullptr}, {"last_accessed_at", nullptr}, {"metadata", nullptr}}};
}

std::vector<Entry> folderContents(const BackendConfig &config, const ObjectPath &folder)
{
    std::vector<Entry> entries;
    const QString dir = bucketDir(config, folder.bucket) + "/" + folder.segments.join('/');
    // A folder that does not exist, or that fails the bucket check, lists as empty and is not an
    // error.
    if (!QFileInfo(dir).isDir() || !insideBucket(config, folder.bucket, dir + "/."))
        return entries;
    // Links are left out of the listing, and hidden files too, because QDir::Hidden is not asked
    // for.
    for (const QFileInfo &info : QDir(dir).entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        if (info.isDir()) {
            entries.push_back(folderEntry(info.fileName()));
        } else if (!isContentTypeFile(info.fileName())) {
            ObjectPath path = folder;
            path.segments.append(info.fileName());
            // Some file systems record no birth or access time. The last change stands in for it,
            // so that a file is not sorted among the folders, whose dates are missing.
            entries.push_back({info.fileName(), false,
                               info.birthTime().isValid() ? info.birthTime() : info.lastModified(), info.lastModified(),
                               info.lastRead().isValid() ? info.lastRead() : info.lastModified(), objectInfo(path, info)});
        }
    }
    return entries;
}

QDateTime sortTime(const Entry &entry, const std::string &column)
{
    return column == "created_at" ? entry.created : column == "updated_at" ? entry.updated : entry.accessed;
}

// Names in byte order; dates with the folders' missing ones last when
// ascending and first when descending, as Postgres orders nulls.
void sortEntries(std::vector<Entry> &entries, const ListRequest &request)
{
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry &a, const Entry &b) {
        // UTF-8 bytes are compared because QString compares UTF-16 units, which puts characters
        // above U+FFFF before those from U+E000 to U+FFFF.
        if (request.sortColumn == "name")
            return request.descending ? b.name.toUtf8() < a.name.toUtf8() : a.name.toUtf8() < b.name.toUtf8();
        const QDateTime x = sortTime(a, request.sortColumn), y = sortTime(b, request.sortColumn);
        if (x.isValid() != y.isValid())
            return request.descending ? !x.isValid() : x.isValid();
        // Two folders have no dates to compare, so they go by name, ascending in both directions.
        if (!x.isValid())
            return a.name.toUtf8() < b.name.toUtf8();
        return request.descending ? y < x : x < y;
    });
}

// A content type file cannot be named for removal; it goes only along with its object.
std::optional<ObjectPath> removablePath(const QString &bucket, const Json &value)
{
    if (!value.is_string())
        return std::nullopt;
    auto path = parseObjectKey(bucket, QString::fromStdString(value.get<std::string>()));
    if (!path || isContentTypeFile(path->segments.last()))
        return std::nullopt;
    return path;
}

// Folders exist only while they hold something, as they do in the hosted storage.
void pruneEmptyFolders(const BackendConfig &config, const ObjectPath &removed)
{
    QStringList folders = removed.segments;
    folders.removeLast();
    const QString root = bucketDir(config, removed.bucket);
    // rmdir fails on a folder that still holds something, and that ends the loop. For
    // s1/menu/tea.png it tries s1/menu, then s1, and stops before the bucket's own directory
    // because the list is then empty.
    while (!folders.isEmpty() && QDir(root).rmdir(folders.join('/')))
        folders.removeLast();
}

struct BucketCall
{
    Caller caller;
    Json body;
};

// Who asks and what, for a request on a whole bucket; or the answer refusing it.
std::variant<BucketCall, HttpResponse> readBucketCall(db::Database &db, const BackendConfig &config,
                                                      const HttpRequest &request, const QString &bucket)
{
    // The session comes before the bucket's name, so a refused caller gets the same answer whether
    // or not the bucket exists.
    BucketCall call{auth::authenticate(request, config, true), Json()};
    if (auto refusal = refusedSession(db, call.caller))
        return *refusal;
    if (!isKnownBucket(bucket))
        return storageError(404, "Bucket not found", "Bucket not found");
    HttpResponse refusal;
    auto body = bodyObject(request, refusal);
    if (!body)
        return refusal;
    call.body = std::move(*body);
    return call;
}

} // namespace bucket_operations_detail

HttpResponse listObjects(db::Database &db, const BackendConfig &config, const HttpRequest &request,
                         const QString &bucket)
{
    using namespace bucket_operations_detail;
    auto read = readBucketCall(db, config, request, bucket);
    if (auto *refusal = std::get_if<HttpResponse>(&read))
        return std::move(*refusal);
    // Both names are references into read, which has to live as long as they are used.
    const auto &[caller, body] = std::get<BucketCall>(read);
    const auto listRead = readRequest(body);
    if (const auto *reason = std::get_if<std::string>(&listRead))
        return storageError(400, "InvalidRequest", *reason);
    const ListRequest &list = std::get<ListRequest>(listRead);
    const auto folder = parseObjectKey(bucket, list.prefix, true);
    if (!folder)
        return storageError(400, "InvalidKey", "Invalid prefix");

    std::vector<Entry> entries;
    const QString storeFolder = QString::fromStdString(caller.storeId);
    if (!caller.hasStore()) {
        // a session without a store sees nothing
    } else if (folder->segments.isEmpty()) {
        // At the top of a bucket the caller sees their own store's folder, if it exists, and no
        // sign of the others. Another store's prefix falls through both branches and gives an
        // empty list with status 200.
        if (QFileInfo(bucketDir(config, bucket) + "/" + storeFolder).isDir())
            entries.push_back(folderEntry(storeFolder));
    } else if (folder->segments.front() == storeFolder) {
        entries = folderContents(config, *folder);
    }
    // The search matches the start of a name in either case: "te" finds "Tea.png" but not
    // "latte.png".
    std::erase_if(entries, [&](const Entry &e) { return !e.name.startsWith(list.search, Qt::CaseInsensitive); });
    sortEntries(entries, list);
    Json answer = Json::array();
    // The page is cut after filtering and sorting: offset 2 and limit 3 give the third to fifth
    // entries. An offset past the end gives an empty list.
    for (size_t i = size_t(list.offset); i < entries.size() && std::int64_t(answer.size()) < list.limit; ++i)
        answer.push_back(std::move(entries[i].json));
    return HttpResponse::json(200, answer);
}

HttpResponse removeObjects(db::Database &db, const BackendConfig &config, const HttpRequest &request,
                           const QString &bucket)
{
    using namespace bucket_operations_detail;
    auto read = readBucketCall(db, config, request, bucket);
    if (auto *refusal = std::get_if<HttpResponse>(&read))
        return std::move(*refusal);
    const auto &[caller, body] = std::get<BucketCall>(read);
    const Json prefixes = body.value("prefixes", Json());
    if (!prefixes.is_array() || prefixes.empty() || prefixes.size() > 1000)
        return storageError(400, "InvalidRequest", "prefixes must be a list of 1 to 1000 paths");
    std::vector<ObjectPath> paths;
    // One malformed path refuses the whole request before anything is deleted. A path needs at
    // least two segments, so the store's folder itself cannot be named.
    for (const auto &value : prefixes) {
        const auto path = removablePath(bucket, value);
        if (!path)
            return storageError(400, "InvalidKey", "Invalid path: " + (value.is_string() ? value.get<std::string>()
                                                                                        : value.dump()));
        // Only the caller's own store folder is reached; other paths are passed over.
        if (caller.hasStore() && path->segments.size() >= 2 && path->segments.front().toStdString() == caller.storeId)
            paths.push_back(*path);
    }
    // All of them or none: a refusal for one picture removes no other.
    if (auto refusal = refusedWriter(db, caller, paths, "remove"))
        return *refusal;
    Json removed = Json::array();
    for (const auto &path : paths) {
        const QString file = filePath(config, path);
        const QFileInfo info(file);
        // isFile() follows links, hence the separate link test. A path given twice is no longer a
        // file the second time, so it is answered once.
        if (!info.isFile() || info.isSymLink() || !insideBucket(config, bucket, file))
            continue;
        // Read before the removal, while the file still has a size and dates to report.
        Json entry = objectInfo(path, info);
        // From here on nothing is rolled back: a file that cannot be removed is missing from the
        // answer, and the earlier ones stay removed.
        if (!QFile::remove(file))
            continue;
        // This must come before the pruning, or the leftover file would keep the folder from being
        // empty.
        QFile::remove(contentTypeFile(file));
        pruneEmptyFolders(config, path);
        entry["name"] = path.segments.join('/').toStdString();
        entry["bucket_id"] = bucket.toStdString();
        removed.push_back(std::move(entry));
    }
    return HttpResponse::json(200, removed);
}

} // namespace orvek::backend::storage
