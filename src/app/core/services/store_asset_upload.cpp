/*
 * Reads a picked picture from disk and uploads it to storage, repeating once with a renewed
 * session. uploadStoreAsset starts the first attempt, and an attempt calls itself with `repeated`
 * set when the refusal was about authorisation and the renewal worked. A backend failure is
 * carried out of the inner try in locals and dealt with after it, while other standard exceptions
 * go to the outer catch. Both ways end in storeAssetFailure and an empty answer.
 */
#include "core/services/store_asset_upload.h"

#include "core/messenger.h"
#include "core/exceptions/exception_reporter.h"
#include "core/image/picture_address.h"
#include "core/session/session.h"
#include "core/token/auth_retry.h"
#include "core/token/refresh_access_token.h"
#include "platform/backend_client/backend_client.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMimeDatabase>

Q_LOGGING_CATEGORY(lcStoreAssets, "orvek.storeassets")

namespace orvek {

namespace {

void storeAssetFailure(const QString &line, const std::exception &error, const QString &operation)
{
    qCWarning(lcStoreAssets).noquote() << line;
    ExceptionReporter::reportError(error, QString(), operation);
}

QCoro::Task<std::optional<QString>> uploadStoreAssetAttempt(BackendClient &client, QString filePath,
                                                            StoreAssetPath path, QString operation, bool repeated)
{
    try {
        const std::optional<QString> storeId = sessionStoreId(client);
        if (!storeId || storeId->isEmpty())
            throw std::runtime_error("Store ID not found");
        const QString objectPath = path(*storeId, QFileInfo(filePath).fileName());
        // MatchExtension decides by name alone, without looking at the content. The name is the
        // object path, so a callback that changes the extension also changes the content type.
        const QMimeType type = QMimeDatabase().mimeTypeForFile(objectPath, QMimeDatabase::MatchExtension);
        const QString contentType = type.isDefault() ? QStringLiteral("application/octet-stream") : type.name();
        QFile file(filePath);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(("Cannot read " + filePath + ": " + file.errorString()).toStdString());
        const QByteArray bytes = file.readAll();

        // C++ forbids co_await inside a catch handler, so the handler only saves what the renewal
        // and the reporting below need.
        std::exception_ptr failure;
        QString failureText;
        bool authorisationFailure = false;
        // Stays 0 for a backend failure that did not come from storage, so the 413 check below
        // cannot match it.
        int storageStatus = 0;
        try {
            auto upload = client.storage().upload(QString::fromLatin1(kStorePictures), objectPath, bytes,
                                                  contentType, /*upsert=*/true, QStringLiteral("3600"));
            co_await upload;
            co_return pictureKey(QString::fromLatin1(kStorePictures), objectPath);
        } catch (const BackendException &error) {
            failure = std::current_exception();
            failureText = error.toString();
            authorisationFailure = isAuthorisationFailure(error);
            if (const auto *storageError = dynamic_cast<const StorageException *>(&error))
                storageStatus = storageError->status();
        }
        // `repeated` caps this at two uploads: a second refusal falls through to the reporting
        // below, as does the first one when the session cannot be renewed.
        if (!repeated && authorisationFailure) {
            auto renew = refreshAccessToken();
            if (co_await renew) {
                auto again = uploadStoreAssetAttempt(client, filePath, path, operation, true);
                co_return co_await again;
            }
        }
        if (storageStatus == 413)
            Messenger::instance().toast(QStringLiteral("Image too large. Upload a smaller image."), Messenger::Error);
        try {
            // storeAssetFailure needs the exception itself, and an exception_ptr gives it up only
            // by being rethrown.
            std::rethrow_exception(failure);
        } catch (const std::exception &error) {
            storeAssetFailure("Supabase SDK upload error: " + failureText, error, operation);
        }
        co_return std::nullopt;
    } catch (const std::exception &error) {
        storeAssetFailure("Image upload exception: " + QString::fromUtf8(error.what()), error, operation);
        co_return std::nullopt;
    }
}

} // namespace

QString storeAssetFileName(const QString &filePath)
{
    QString name;
    // The letter and digit test is Unicode's, so accented letters stay: "plan é (2).png" becomes
    // "plané2.png". A name made up only of other characters gives an empty string.
    for (const QChar c : QFileInfo(filePath).fileName())
        if (c.isLetterOrNumber() || c == u'.' || c == u'-' || c == u'_')
            name += c;
    return name;
}

QCoro::Task<std::optional<QString>> uploadStoreAsset(BackendClient &client, QString filePath, StoreAssetPath path,
                                                     QString operation)
{
    // The client goes along by reference while the other arguments are moved, so the client must
    // outlive the whole upload.
    auto attempt = uploadStoreAssetAttempt(client, std::move(filePath), std::move(path), std::move(operation), false);
    co_return co_await attempt;
}

} // namespace orvek
