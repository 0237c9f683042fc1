#pragma once

#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

namespace orvek {

class CameraPicker;

// The one policy for a picture picked to be uploaded, from a file or the camera: at
// most 800 by 800 pixels (the aspect kept), a JPEG of quality 80.
inline constexpr int kPickedImageMaxSide = 800;
inline constexpr int kPickedImageQuality = 80;

// Scales the picture down to the limits and writes it as "<name>.jpg" in a folder of
// its own in the temporary folder, so that the stored picture keeps the name the person
// knows it by; its path, or nothing when the picture is empty or cannot be written.
std::optional<QString> savePickedImage(const QImage &image, const QString &name);

// The one way a screen gets a picture to upload (the product's, a floor's plan, the
// store's logo): from a file the gallery dialog chose, or from the camera. `picked`
// carries the local path of the copy made under the picture policy.
class ImagePicker : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the controller of the screen that picks")
    Q_PROPERTY(bool hasCamera READ hasCamera CONSTANT)
public:
    // Without a camera only the gallery picks.
    explicit ImagePicker(std::unique_ptr<CameraPicker> camera, QObject *parent = nullptr);
    ~ImagePicker() override;

    bool hasCamera() const;
    // A file the gallery's file dialog chose (a file: URL or a path).
    Q_INVOKABLE void useGalleryFile(const QUrl &file);
    Q_INVOKABLE void takePhoto();
    // A photo under the picture policy; nothing when no picture was taken.
    QCoro::Task<std::optional<QString>> photo();

signals:
    void picked(const QString &path);
    // The picture could not be read or written.
    void failed();

private:
    void deliver(const std::optional<QString> &path);
    QCoro::Task<> deliverPhoto();

    std::unique_ptr<CameraPicker> camera_;
};

// True when the text, trimmed, is an http or https address (any case) with a
// host: a picture already stored. Anything else (ftp, no host, "C:\plan.png")
// is a file of this device. The floor editor and the store profile editor tell pictures apart this way.
bool _isNetworkUrl(const QString &text);

} // namespace orvek
