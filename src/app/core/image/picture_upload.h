#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>

namespace orvek {

class BackendClient;

// What the person is told when the bucket finds a picture too large.
inline constexpr auto kPictureTooLarge = "Image too large. Upload a smaller image.";

// A picked picture on its way to the backend's storage.
struct PictureUpload
{
    QString operation; // what a failure is reported under
    QString bucket;    // kProductPictures or kStorePictures (core/image/picture_address.h)
    // Whose picture it is (a product's or a floor's id); "" for one not saved yet,
    // which gets a fresh id so that two new ones' pictures of the same file name stay
    // apart; nothing for the store's own picture (its logo), named after the store.
    std::optional<QString> owner;
    QString filePath;
};

// Uploads the file to "<bucket>/<store>/<owner>-<file name>", replacing an object of
// that path, typed by its extension ("application/octet-stream" when unknown), and
// answers the key its row keeps (core/image/picture_address.h). After an
// authorisation refusal the session is renewed and the upload made once more.
// Nothing is raised: a failure is reported under the operation and answered with
// nothing; a picture the bucket finds too large, or a refusal for want of a right,
// is also told to the person.
QCoro::Task<std::optional<QString>> uploadPicture(BackendClient &client, PictureUpload picture);

// A picked file's name as it may stand in an object path: its letters, digits,
// ".", "-" and "_" only ("my plan.png" is "myplan.png").
QString pictureFileName(const QString &filePath);

} // namespace orvek
