/*
 * Turns a typed copy count into a print job. The count is parsed and bounded, the product id is
 * asked for at that moment through a callback, and a coroutine then has the label rendered, reads
 * the saved label printer and sends the bytes to it. A missing label ends the job silently, a
 * missing printer with a toast, and standard exceptions are logged instead of reaching the caller.
 */
#include "catalogue/screens/create_product/controllers/product_label_printer.h"

#include "core/messenger.h"
#include "core/translations/app_translations.h"
#include "core/utils/date_time_utils.h"
#include "printers/services/printer_service.h"
#include "core/storages/secure_storage.h"

#include <QLoggingCategory>
#include <QPointer>

namespace orvek {

ProductLabelPrinter::ProductLabelPrinter(ProductServices service, std::function<std::optional<QString>()> productId,
                                         QObject *parent)
    : QObject(parent), service_(service), productId_(std::move(productId))
{
}

// Surrounding spaces are dropped, so " 12 " gives 12, while an empty text or "2.5" fails the
// conversion and gives 1.
int ProductLabelPrinter::copiesOf(const QString &countText)
{
    bool isNumber = false;
    const int copies = countText.trimmed().toInt(&isNumber);
    return isNumber ? copies : 1;
}

void ProductLabelPrinter::printCount(const QString &countText)
{
    const int copies = copiesOf(countText);
    if (copies <= 0)
        return;
    if (copies > kMaxCopies) {
        Messenger::instance().toast(QString::fromLatin1(kTooManyCopies), Messenger::Error);
        return;
    }
    // An unset callback counts as no id.
    const std::optional<QString> id = productId_ ? productId_() : std::nullopt;
    if (id)
        printProductLabel(copies, *id);
}

// The id is taken by value so that the coroutine keeps its own copy while suspended.
QCoro::Task<> ProductLabelPrinter::printProductLabel(int copies, QString productId)
{
    QPointer<ProductLabelPrinter> self(this);
    setPrinting(true);
    try {
        auto rendering = service_.printLabel(copies, productId);
        const std::optional<RenderLabelPrinterModel> label = co_await rendering;
        // The object may be destroyed during the wait. Past this check the job uses only its own
        // locals and shared services, so it can finish without the object.
        if (self && label) {
            auto reading = SecureStorage::getLabelPrinter();
            const std::optional<SavedPrinter> printer = co_await reading;
            if (!printer) {
                Messenger::instance().toast(QString::fromLatin1(kNoLabelPrinter), Messenger::Error);
            } else {
                const QByteArray bytes = label->payloadBytes();
                const std::optional<QString> zpl = label->payloadText;
                auto printing = PrinterService::instance().printBytes(printer, bytes, std::nullopt, zpl);
                const bool printed = co_await printing;
                // A failure has said so already; a success is told too.
                if (printed)
                    Messenger::instance().toast(trParams(QStringLiteral("labels_printed"),
                                                         {{QStringLiteral("count"), shownFigure(QString::number(copies))}}),
                                                Messenger::Success);
            }
        }
    } catch (const std::exception &error) {
        qWarning().noquote() << QStringLiteral("Error in sendLabel: ") + QString::fromUtf8(error.what());
    }
    // Also reached after a caught exception, so a failed job clears the flag too.
    if (self)
        setPrinting(false);
}

void ProductLabelPrinter::setPrinting(bool printing)
{
    if (isPrinting_ == printing)
        return;
    isPrinting_ = printing;
    emit isPrintingLabelChanged();
}

} // namespace orvek
