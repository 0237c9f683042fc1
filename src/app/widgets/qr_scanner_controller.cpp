#include "widgets/qr_scanner_controller.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QMetaEnum>
#include <QVideoSink>
// Only this file includes ZXing. Its inline Result::text() changes its return type with
// ZX_USE_UTF8 but not its symbol, and the library, built without the macro, exports the
// wide-string body under that name. With the macro a call may run the library's copy and hand
// back a wide string that is then freed as a narrow one; without it every body agrees. The
// header prints a note about the coming change of type: leave the macro unset until the
// library itself is built with it.
#include <ZXing/ReadBarcode.h>

Q_LOGGING_CATEGORY(lcScanner, "orvek.scanner")

namespace orvek {

namespace {

// Decoding every frame would keep the UI thread busy for nothing.
constexpr qint64 decodeIntervalMs = 150;

} // namespace

QRScannerController::~QRScannerController() = default;

void QRScannerController::onInit()
{
    const auto inputs = QMediaDevices::videoInputs();
    hasCamera_ = !inputs.isEmpty();
    if (!hasCamera_) {
        errorText_ = QStringLiteral("No camera found. Type the code instead.");
        emit cameraStateChanged();
        return;
    }
    session_ = std::make_unique<QMediaCaptureSession>();
    useCamera(QMediaDevices::defaultVideoInput());
}

void QRScannerController::onClose()
{
    if (camera_)
        camera_->stop();
    if (session_)
        session_->setCamera(nullptr);
    camera_.reset();
    session_.reset();
}

bool QRScannerController::cameraActive() const
{
    return camera_ && camera_->isActive();
}

bool QRScannerController::canSwitchCamera() const
{
    return QMediaDevices::videoInputs().size() > 1;
}

void QRScannerController::useCamera(const QCameraDevice &device)
{
    if (camera_)
        camera_->stop();
    camera_ = std::make_unique<QCamera>(device);
    connect(camera_.get(), &QCamera::errorOccurred, this, &QRScannerController::onCameraError);
    connect(camera_.get(), &QCamera::activeChanged, this, &QRScannerController::cameraStateChanged);
    session_->setCamera(camera_.get());
    if (torchOn_)
        torchOn_ = false, emit torchOnChanged();
    if (videoOutput_)
        camera_->start();
    emit cameraStateChanged();
}

void QRScannerController::attachVideoOutput(QObject *videoOutput)
{
    if (!session_ || !videoOutput)
        return;
    videoOutput_ = videoOutput;
    session_->setVideoOutput(videoOutput);
    if (auto *sink = session_->videoSink())
        connect(sink, &QVideoSink::videoFrameChanged, this, &QRScannerController::onFrame, Qt::UniqueConnection);
    if (camera_)
        camera_->start();
}

void QRScannerController::onCameraError(QCamera::Error error, const QString &description)
{
    if (error == QCamera::NoError)
        return;
    const char *name = QMetaEnum::fromType<QCamera::Error>().valueToKey(error);
    errorText_ = QStringLiteral("Camera error: ") + QString::fromLatin1(name ? name : "CameraError");
    qCWarning(lcScanner).noquote() << errorText_ << description;
    emit cameraStateChanged();
}

void QRScannerController::toggleTorch()
{
    if (!camera_)
        return;
    const bool on = !torchOn_;
    camera_->setTorchMode(on ? QCamera::TorchOn : QCamera::TorchOff);
    torchOn_ = on;
    emit torchOnChanged();
}

void QRScannerController::switchCamera()
{
    const auto inputs = QMediaDevices::videoInputs();
    if (!camera_ || inputs.size() < 2)
        return;
    const qsizetype current = inputs.indexOf(camera_->cameraDevice());
    useCamera(inputs.at((current + 1) % inputs.size()));
}

void QRScannerController::submitTyped(const QString &text)
{
    handleDetection({text.trimmed()});
}

void QRScannerController::onFrame(const QVideoFrame &frame)
{
    if (finished_ || decoding_ || !frame.isValid())
        return;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now - lastDecodeMs_ < decodeIntervalMs)
        return;
    lastDecodeMs_ = now;
    decoding_ = true;
    handleDetection(decodeImage(frame.toImage()));
    decoding_ = false;
}

void QRScannerController::handleDetection(const QStringList &codes)
{
    if (finished_)
        return;
    for (const auto &code : codes) {
        if (code.isEmpty())
            continue;
        finished_ = true;
        emit scanned(code);
        return;
    }
}

QStringList QRScannerController::decodeImage(const QImage &image)
{
    if (image.isNull())
        return {};
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                static_cast<int>(gray.bytesPerLine()));
    QStringList texts;
    for (const auto &result : ZXing::ReadBarcodes(view)) {
        if (result.isValid())
            texts.append(QString::fromStdWString(result.text()));
    }
    return texts;
}

} // namespace orvek
