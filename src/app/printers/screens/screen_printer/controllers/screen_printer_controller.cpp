/*
 * Gathers the stored preview text of the saved screen printers for the view. A load reads the
 * printer list, fetches the previews one after another into a local list, then replaces the shown
 * ones and settles the selection, so a failed read leaves the old previews in place.
 */
#include "printers/screens/screen_printer/controllers/screen_printer_controller.h"

#include "core/messenger.h"
#include "core/translations/app_translations.h"
#include "printers/services/printer_rules.h"
#include "core/storages/secure_storage.h"

#include <QPointer>

namespace orvek {

ScreenPrinterController::ScreenPrinterController(QObject *parent) : LoadingController(parent) {}

void ScreenPrinterController::onInit()
{
    loadPreviews();
}

QCoro::Task<> ScreenPrinterController::loadPreviews()
{
    QPointer<ScreenPrinterController> self(this);
    setLoading(true);
    try {
        auto saved = co_await SecureStorage::getSavedPrintersList();
        if (!self)
            co_return;
        // Keeps the other kinds of printer too, because printerNumber counts positions in the full
        // list.
        printers_ = saved;
        QList<ScreenPrinterPreview> found;
        for (const auto &printer : std::as_const(saved)) {
            if (!isScreenPrinter(printer))
                continue;
            const auto text = co_await SecureStorage::getScreenPreview(printer.address.value_or(QString()));
            // Tested in each round, since each preview read can suspend and the controller may be
            // gone afterwards.
            if (!self)
                co_return;
            if (text && !text->isEmpty())
                found.append({printer, *text});
        }
        previews_ = found;
        const auto hasSelection = std::any_of(found.begin(), found.end(), [this](const ScreenPrinterPreview &p) {
            return p.printer.address.value_or(QString()) == selectedPrinterAddress_;
        });
        // A selected address that still has a preview stays. Otherwise the first preview takes
        // over, or the empty address when there are none.
        if (found.isEmpty())
            selectPrinter(QString());
        else if (selectedPrinterAddress_.isEmpty() || !hasSelection)
            selectPrinter(found.first().printer.address.value_or(QString()));
        emit previewsChanged();
    } catch (const std::exception &error) {
        if (self)
            Messenger::instance().snackbar(trKey("error"),
                trParams(QStringLiteral("failed_to_load_previews"), {{QStringLiteral("error"), QString::fromUtf8(error.what())}}),
                Messenger::Error);
    }
    if (self)
        setLoading(false);
}

void ScreenPrinterController::refresh()
{
    loadPreviews();
}

void ScreenPrinterController::selectPrinter(const QString &address)
{
    // The view resets its scroll positions on the change signal, so choosing the same printer
    // again must not emit it.
    if (selectedPrinterAddress_ == address)
        return;
    selectedPrinterAddress_ = address;
    emit selectedPrinterAddressChanged();
}

int ScreenPrinterController::printerNumber(const QString &address) const
{
    for (qsizetype i = 0; i < printers_.size(); ++i) {
        if (printers_.at(i).address.value_or(QString()) == address)
            return int(i) + 1;
    }
    // Zero marks an address that is not in the list, since real numbers start at 1.
    return 0;
}

QVariantList ScreenPrinterController::previewsForView() const
{
    QVariantList list;
    for (const auto &preview : previews_) {
        QVariantMap item = printerToVariant(preview.printer);
        item.insert(QStringLiteral("previewText"), preview.previewText);
        item.insert(QStringLiteral("number"), printerNumber(preview.printer.address.value_or(QString())));
        list.append(item);
    }
    return list;
}

} // namespace orvek
