#pragma once

#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

namespace orvek {

// A still picture from a camera; nothing when there is no camera, it is refused,
// or it fails. The real one drives Qt Multimedia; tests script their own.
class CameraCapture
{
public:
    virtual ~CameraCapture() = default;
    virtual QCoro::Task<std::optional<QImage>> captureStill() = 0;
};

// The default camera of this machine.
class QtCameraCapture : public CameraCapture
{
public:
    QCoro::Task<std::optional<QImage>> captureStill() override;
};

// Picture limits for anything picked to be uploaded: at most 800 by 800 pixels
// (the aspect kept), JPEG quality 80.
inline constexpr int kPickedImageMaxSide = 800;
inline constexpr int kPickedImageQuality = 80;

// Scales the picture down to the limits and writes it as a JPEG file in the
// temporary folder; its path, or nothing when the picture is empty or cannot be written.
std::optional<QString> savePickedImage(const QImage &image);

// The one way a screen gets a picture to upload: from a file the gallery dialog
// chose, or from the camera. `picked` carries the local path of the scaled copy.
class ImagePicker : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the controller of the screen that picks")
public:
    using CameraFactory = std::function<std::unique_ptr<CameraCapture>()>;

    explicit ImagePicker(CameraFactory camera = {}, QObject *parent = nullptr);
    void setCameraFactory(CameraFactory camera) { camera_ = std::move(camera); }

    // A file the gallery's file dialog chose (a file: URL or a path).
    Q_INVOKABLE void useGalleryFile(const QUrl &file);
    Q_INVOKABLE void takePhoto();
    QCoro::Task<std::optional<QString>> photo();

signals:
    void picked(const QString &path);
    // The picture could not be read or written.
    void failed();

private:
    void deliver(const std::optional<QString> &path);
    QCoro::Task<> deliverPhoto();

    CameraFactory camera_;
};

// True when the text, trimmed, is an http or https address (any case) with a
// host: a picture already stored. Anything else (ftp, no host, "C:\plan.png")
// is a file of this device. The floor editor and the store profile editor tell pictures apart this way.
bool _isNetworkUrl(const QString &text);

} // namespace orvek
