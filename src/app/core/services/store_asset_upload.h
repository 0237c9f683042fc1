#pragma once

#include <QCoroTask>
#include <QString>
#include <functional>
#include <optional>

namespace orvek {

class BackendClient;

// Where a picture goes in the store's folder, from the store id and the file's name.
using StoreAssetPath = std::function<QString(const QString &storeId, const QString &fileName)>;

// Uploads a picture of the store (logo, floor plan) to the bucket "store-assets",
// typed by its file extension ("application/octet-stream" when unknown), replacing
// an object of the same path, and answers the key its row keeps
// (core/image/picture_address.h). After an
// authorisation refusal the session is renewed and the upload made once more.
// Nothing is raised: a failure is logged ("Supabase SDK upload error: " or
// "Image upload exception: "), reported under `operation`, and answered with nothing;
// a picture the bucket finds too large is also told to the person.
// A picked file's name as it may stand in an object path: its letters, digits,
// ".", "-" and "_" only ("my plan.png" is "myplan.png").
QString storeAssetFileName(const QString &filePath);

QCoro::Task<std::optional<QString>> uploadStoreAsset(BackendClient &client, QString filePath, StoreAssetPath path,
                                                     QString operation);

} // namespace orvek
