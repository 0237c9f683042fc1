#pragma once

#include "core/loading_controller.h"
#include "core/storages/saved_printer.h"

#include <QList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

namespace orvek {

// One screen printer with the last preview printed on it (never empty).
struct ScreenPrinterPreview
{
    SavedPrinter printer;
    QString previewText;
};

// The last preview of every saved screen printer, one selected at a time. The
// view keeps its own scroll positions and resets them when the selection changes.
class ScreenPrinterController : public orvek::LoadingController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by its binding")
    Q_PROPERTY(QVariantList previews READ previewsForView NOTIFY previewsChanged)
    Q_PROPERTY(QString selectedPrinterAddress READ selectedPrinterAddress WRITE selectPrinter NOTIFY
            selectedPrinterAddressChanged)
public:
    explicit ScreenPrinterController(QObject *parent = nullptr);

    void onInit() override;

    QCoro::Task<> loadPreviews();
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void selectPrinter(const QString &address);

    const QList<ScreenPrinterPreview> &previews() const { return previews_; }
    const QList<SavedPrinter> &printers() const { return printers_; }
    QString selectedPrinterAddress() const { return selectedPrinterAddress_; }
    // 1 + the position in the saved list of the record with this address.
    int printerNumber(const QString &address) const;

signals:
    void previewsChanged();
    void selectedPrinterAddressChanged();

private:
    QVariantList previewsForView() const;

    QList<ScreenPrinterPreview> previews_;
    QList<SavedPrinter> printers_;
    QString selectedPrinterAddress_;
};

} // namespace orvek
