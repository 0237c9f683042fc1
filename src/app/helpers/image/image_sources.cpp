/*
 * Gets a picture from the camera or a gallery file and stores it as a JPEG in the temporary
 * folder. Both routes of ImagePicker meet in savePickedImage, and a stored picture's path goes out
 * with the picked signal. The camera route runs as coroutines and emits nothing without a path,
 * while the gallery route finishes within the call and then emits failed.
 */
#include "helpers/image/image_sources.h"

#include <QCamera>
#include <QDir>
#include <QImageCapture>
#include <QImageReader>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <qcoro/qcorosignal.h>

namespace orvek {

namespace {

constexpr std::chrono::milliseconds stillCaptureTimeout{10000};

} // namespace

QCoro::Task<std::optional<QImage>> QtCameraCapture::captureStill()
{
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (device.isNull())
        co_return std::nullopt;
    QCamera camera(device);
    QImageCapture capture;
    QMediaCaptureSession session;
    session.setCamera(&camera);
    session.setImageCapture(&capture);
    camera.start();
    // A camera that was just started may need time, so the capture waits for the ready signal. A
    // timeout or a signal carrying false ends without a picture.
    if (!capture.isReadyForCapture()) {
        auto ready = qCoro(&capture, &QImageCapture::readyForCaptureChanged, stillCaptureTimeout);
        const auto isReady = co_await ready;
        if (!isReady || !*isReady)
            co_return std::nullopt;
    }
    capture.capture();
    auto taken = qCoro(&capture, &QImageCapture::imageCaptured, stillCaptureTimeout);
    const auto image = co_await taken;
    camera.stop();
    if (!image)
        co_return std::nullopt;
    // The signal carries the capture id and the image, so index 1 is the image.
    co_return std::get<1>(*image);
}

std::optional<QString> savePickedImage(const QImage &image)
{
    if (image.isNull())
        return std::nullopt;
    QImage scaled = image;
    // Only a side above the limit causes scaling, so smaller pictures are not enlarged. A picture
    // twice the limit wide and exactly the limit high ends up the limit wide and half the limit
    // high.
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
    // Applies the orientation stored in the file, so it must be set before read().
    reader.setAutoTransform(true);
    // An unreadable file gives a null image, which savePickedImage answers with nothing, so failed
    // is emitted.
    deliver(savePickedImage(reader.read()));
}

void ImagePicker::takePhoto()
{
    deliverPhoto();
}

QCoro::Task<> ImagePicker::deliverPhoto()
{
    // The picker can be destroyed while the photo is awaited, so self is checked before the signal
    // is emitted.
    QPointer<ImagePicker> self(this);
    auto taken = photo();
    const std::optional<QString> path = co_await taken;
    if (self && path)
        emit picked(*path);
}

QCoro::Task<std::optional<QString>> ImagePicker::photo()
{
    // The coroutine owns the camera object, which has to outlive the awaited capture.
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

} // namespace orvek
