#pragma once

#include "core/controller.h"

#include <QCamera>
#include <QImage>
#include <QMediaCaptureSession>
#include <QPointer>
#include <QStringList>
#include <QVideoFrame>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace orvek {

// The camera scanner: shows the camera picture, decodes barcodes and QR codes from
// it and reports the first text found, once. Without a camera the screen offers
// typed entry instead.
class QRScannerController : public orvek::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Found through SharedParts.qrScanner()")
    Q_PROPERTY(bool torchOn READ torchOn NOTIFY torchOnChanged)
    Q_PROPERTY(bool hasCamera READ hasCamera NOTIFY cameraStateChanged)
    Q_PROPERTY(bool cameraActive READ cameraActive NOTIFY cameraStateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY cameraStateChanged)
    Q_PROPERTY(bool canSwitchCamera READ canSwitchCamera NOTIFY cameraStateChanged)
public:
    using Controller::Controller;
    ~QRScannerController() override;

    void onInit() override;
    void onClose() override;

    bool torchOn() const { return torchOn_; }
    bool hasCamera() const { return hasCamera_; }
    bool cameraActive() const;
    QString errorText() const { return errorText_; }
    bool canSwitchCamera() const;

    // Connects the camera to the view's VideoOutput and starts it.
    Q_INVOKABLE void attachVideoOutput(QObject *videoOutput);
    Q_INVOKABLE void toggleTorch();
    Q_INVOKABLE void switchCamera();
    // A code typed by hand (no camera, or a label the camera cannot read).
    Q_INVOKABLE void submitTyped(const QString &text);

    // One detection event: the first code with text ends the scan.
    void handleDetection(const QStringList &codes);
    // The texts of the codes found in the picture: the program's one reader of codes.
    static QStringList decodeImage(const QImage &image);

signals:
    void torchOnChanged();
    void cameraStateChanged();
    // Emitted at most once per controller.
    void scanned(const QString &text);

private:
    void useCamera(const QCameraDevice &device);
    void onFrame(const QVideoFrame &frame);
    void onCameraError(QCamera::Error error, const QString &description);

    std::unique_ptr<QMediaCaptureSession> session_;
    std::unique_ptr<QCamera> camera_;
    QPointer<QObject> videoOutput_;
    bool hasCamera_ = false;
    bool torchOn_ = false;
    bool finished_ = false;
    bool decoding_ = false;
    qint64 lastDecodeMs_ = 0;
    QString errorText_;
};

} // namespace orvek
