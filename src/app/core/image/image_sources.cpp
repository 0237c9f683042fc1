#include "core/image/image_sources.h"

#include "platform/camera/camera_picker.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QUuid>

namespace orvek {

QCoro::Task<std::optional<QImage>> QtCameraCapture::captureStill()
{
    // The one camera path of the application: the picture goes through a
    // temporary file, read back here and removed.
    std::unique_ptr<CameraPicker> camera = makeCameraPicker();
    auto taken = camera->takePicture(100);
    const std::optional<QString> path = co_await taken;
    if (!path)
        co_return std::nullopt;
    QImage image(*path);
    QFile::remove(*path);
    if (image.isNull())
        co_return std::nullopt;
    co_return image;
}

std::optional<QString> savePickedImage(const QImage &image)
{
    if (image.isNull())
        return std::nullopt;
    QImage scaled = image;
    if (image.width() > kPickedImageMaxSide || image.height() > kPickedImageMaxSide)
        scaled = image.scaled(kPickedImageMaxSide, kPickedImageMaxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    const QString path = QDir(folder).filePath(QStringLiteral("orvek-picked-")
                                               + QUuid::createUuid().toString(QUuid::WithoutBraces)
                                               + QStringLiteral(".jpg"));
    if (!scaled.convertToFormat(QImage::Format_RGB32).save(path, "JPEG", kPickedImageQuality))
        return std::nullopt;
    return path;
}

ImagePicker::ImagePicker(CameraFactory camera, QObject *parent) : QObject(parent), camera_(std::move(camera))
{
    if (!camera_)
        camera_ = [] { return std::make_unique<QtCameraCapture>(); };
}

void ImagePicker::useGalleryFile(const QUrl &file)
{
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    QImageReader reader(path);
    reader.setAutoTransform(true);
    deliver(savePickedImage(reader.read()));
}

void ImagePicker::takePhoto()
{
    deliverPhoto();
}

QCoro::Task<> ImagePicker::deliverPhoto()
{
    QPointer<ImagePicker> self(this);
    auto taken = photo();
    const std::optional<QString> path = co_await taken;
    if (self && path)
        emit picked(*path);
}

QCoro::Task<std::optional<QString>> ImagePicker::photo()
{
    std::unique_ptr<CameraCapture> camera = camera_();
    auto still = camera->captureStill();
    const std::optional<QImage> image = co_await still;
    // No picture (no camera, or the user gave up): nothing picked, nothing wrong.
    if (!image)
        co_return std::nullopt;
    co_return savePickedImage(*image);
}

void ImagePicker::deliver(const std::optional<QString> &path)
{
    if (path)
        emit picked(*path);
    else
        emit failed();
}

bool _isNetworkUrl(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    const QUrl url(trimmed, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && !url.host().isEmpty();
}

} // namespace orvek
