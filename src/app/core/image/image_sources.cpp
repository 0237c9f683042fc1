#include "core/image/image_sources.h"

#include "platform/camera/camera_picker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPointer>
#include <QStandardPaths>
#include <QUrl>
#include <QUuid>

namespace orvek {

namespace {

// The picture of a file, turned as its camera meant it; a null image when it cannot be read.
QImage readPickedFile(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    return reader.read();
}

} // namespace

std::optional<QString> savePickedImage(const QImage &image, const QString &name)
{
    if (image.isNull())
        return std::nullopt;
    QImage scaled = image;
    if (image.width() > kPickedImageMaxSide || image.height() > kPickedImageMaxSide)
        scaled = image.scaled(kPickedImageMaxSide, kPickedImageMaxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QDir folder(QStandardPaths::writableLocation(QStandardPaths::TempLocation));
    const QString own = QStringLiteral("orvek-picked-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!folder.mkpath(own) || !folder.cd(own))
        return std::nullopt;
    const QString base = name.trimmed().isEmpty() ? QStringLiteral("picture") : name.trimmed();
    const QString path = folder.filePath(base + QStringLiteral(".jpg"));
    // JPEG keeps no transparency: what was see-through shows white, as it did on a
    // light screen, not black.
    QImage opaque(scaled.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter(&opaque).drawImage(0, 0, scaled);
    if (!opaque.save(path, "JPEG", kPickedImageQuality))
        return std::nullopt;
    return path;
}

ImagePicker::ImagePicker(std::unique_ptr<CameraPicker> camera, QObject *parent)
    : QObject(parent), camera_(std::move(camera))
{
}

ImagePicker::~ImagePicker() = default;

bool ImagePicker::hasCamera() const
{
    return camera_ && camera_->hasCamera();
}

void ImagePicker::useGalleryFile(const QUrl &file)
{
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    deliver(savePickedImage(readPickedFile(path), QFileInfo(path).completeBaseName()));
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
    if (!hasCamera())
        co_return std::nullopt;
    // The camera's best picture: the policy alone decides what is kept of it.
    auto taken = camera_->takePicture(100);
    const std::optional<QString> shot = co_await taken;
    // No picture (no camera, or the person gave up): nothing picked, nothing wrong.
    if (!shot)
        co_return std::nullopt;
    const QImage image = readPickedFile(*shot);
    QFile::remove(*shot);
    co_return savePickedImage(image, QFileInfo(*shot).completeBaseName());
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
