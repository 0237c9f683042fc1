/*
 * Puts a picked file into a storage bucket in two stages. The first gathers the store's id, the
 * object path, the type and the bytes into a PictureObject; the second sends that object through
 * withAuthRetry(). An exception in either stage is reported and ends in an empty result, but only
 * one from the second is also passed on to be told to the person.
 */
#include "core/image/picture_upload.h"

#include "core/messenger.h"
#include "core/exceptions/permission_refusal.h"
#include "core/exceptions/service_failure.h"
#include "core/image/picture_address.h"
#include "core/session/session.h"
#include "core/token/auth_retry.h"
#include "platform/backend_client/backend_client.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUuid>
#include <stdexcept>

namespace orvek {

namespace {

// The file's bytes and type, and where in the bucket they go.
struct PictureObject
{
    // Relative to the bucket; pictureKey() puts the bucket's name in front for the answer.
    QString path;
    QByteArray bytes;
    QString contentType;
};

PictureObject pictureObject(const QString &storeId, const PictureUpload &picture)
{
    // For store "s1" and the file "my tea.png", owner "p7" gives "s1/p7-mytea.png", and no owner
    // gives "s1/s1-mytea.png".
    const QString owner = !picture.owner ? storeId
                          : picture.owner->isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces)
                                                     : *picture.owner;
    PictureObject object;
    object.path = storeId + u'/' + owner + u'-' + pictureFileName(picture.filePath);
    // The object path names no file on this device, so the type can come from its extension alone.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(object.path, QMimeDatabase::MatchExtension);
    object.contentType = type.isDefault() ? QStringLiteral("application/octet-stream") : type.name();
    QFile file(picture.filePath);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(("Cannot read " + picture.filePath + ": " + file.errorString()).toStdString());
    object.bytes = file.readAll();
    return object;
}

void tellPictureRefusal(const std::exception &error)
{
    // The caller catches any std::exception, so the cast finds out whether storage refused; 413 is
    // HTTP's status for a body that is too large.
    const auto *storage = dynamic_cast<const StorageException *>(&error);
    if (storage && storage->status() == 413)
        Messenger::instance().toast(QString::fromLatin1(kPictureTooLarge), Messenger::Error);
    else
        showPermissionRefusal(error);
}

} // namespace

QString pictureFileName(const QString &filePath)
{
    QString name;
    // Letters and digits of any script are kept. A name with none of the kept characters gives "",
    // and the object path then ends in the owner and "-".
    for (const QChar c : QFileInfo(filePath).fileName())
        if (c.isLetterOrNumber() || c == u'.' || c == u'-' || c == u'_')
            name += c;
    return name;
}

QCoro::Task<std::optional<QString>> uploadPicture(BackendClient &client, PictureUpload picture)
{
    PictureObject object;
    try {
        const std::optional<QString> storeId = sessionStoreId(client);
        if (!storeId || storeId->isEmpty())
            throw std::runtime_error("Store ID not found");
        object = pictureObject(*storeId, picture);
    } catch (const std::exception &error) {
        reportServiceFailure(picture.operation, error);
        co_return std::nullopt;
    }
    BackendClient *backend = &client;
    try {
        // The closure owns copies of the bucket and the object, so a repeat sends the same bytes
        // without reading the file again.
        auto upload = withAuthRetry<QString>(picture.operation, [backend, bucket = picture.bucket, object] {
            return backend->storage().upload(bucket, object.path, object.bytes, object.contentType, /*upsert=*/true,
                                             QStringLiteral("3600"));
        });
        co_await upload;
    } catch (const std::exception &error) {
        tellPictureRefusal(error);
        reportServiceFailure(picture.operation, error);
        co_return std::nullopt;
    }
    co_return pictureKey(picture.bucket, object.path);
}

} // namespace orvek
