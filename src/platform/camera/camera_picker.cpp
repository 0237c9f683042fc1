/*
 * Takes one JPEG picture with the default camera and returns the path of the saved file. Camera,
 * capture and session exist only for the length of takePicture, which waits first for the camera
 * to be ready and then for the file to be written.
 */
#include "platform/camera/camera_picker.h"

#include "platform/async/next_emission.h"

#include <QCamera>
#include <QDir>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPointer>
#include <QUuid>
#include <chrono>

namespace orvek {

namespace {

// Qt's quality steps for a 0-100 figure.
QImageCapture::Quality cameraQuality(int quality)
{
    // Each limit belongs to the step above it: 19 is very low, 20 is low and 80 is very high.
    // Figures outside 0-100 fall into the nearest end step.
    if (quality < 20)
        return QImageCapture::VeryLowQuality;
    if (quality < 40)
        return QImageCapture::LowQuality;
    if (quality < 60)
        return QImageCapture::NormalQuality;
    if (quality < 80)
        return QImageCapture::HighQuality;
    return QImageCapture::VeryHighQuality;
}

class MultimediaCameraPicker final : public CameraPicker
{
public:
    bool hasCamera() const override { return !QMediaDevices::videoInputs().isEmpty(); }

    QCoro::Task<std::optional<QString>> takePicture(int quality) override
    {
        if (!hasCamera())
            co_return std::nullopt;
        QCamera camera(QMediaDevices::defaultVideoInput());
        QImageCapture capture;
        capture.setQuality(cameraQuality(quality));
        capture.setFileFormat(QImageCapture::JPEG);
        // Declared last, so it is destroyed first, before the camera and the capture it points to.
        QMediaCaptureSession session;
        session.setCamera(&camera);
        session.setImageCapture(&capture);
        camera.start();
        using namespace std::chrono_literals;
        // A camera that has just been started may need a moment before it can capture. A time-out
        // or a signal saying not ready ends without a picture.
        if (!capture.isReadyForCapture()) {
            auto ready = nextEmission(&capture, &QImageCapture::readyForCaptureChanged, 10s);
            const auto readyNow = co_await ready;
            if (!readyNow || !*readyNow)
                co_return std::nullopt;
        }
        // The random part keeps one picture from overwriting another.
        const QString path =
            QDir::temp().filePath(QStringLiteral("orvek-photo-") + QUuid::createUuid().toString(QUuid::WithoutBraces) + ".jpg");
        // Listening before asking: the picture may be saved while it is asked for.
        auto saved = nextEmission(&capture, &QImageCapture::imageSaved, 10s);
        capture.captureToFile(path);
        const auto savedNow = co_await saved;
        camera.stop();
        if (!savedNow)
            co_return std::nullopt;
        // imageSaved carries the capture's id and then the file name, hence element 1.
        co_return std::get<1>(*savedNow);
    }
};

} // namespace

std::unique_ptr<CameraPicker> makeCameraPicker() { return std::make_unique<MultimediaCameraPicker>(); }

} // namespace orvek
