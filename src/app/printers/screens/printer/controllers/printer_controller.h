#pragma once

#include "core/loading_controller.h"
#include "core/storages/saved_printer.h"

#include <QList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvek {

// The saved printers in priority order: printer 1 (the first) is the default
// printer for bills. Reorder, remove, and print a test page, one at a time.
class PrinterController : public orvek::LoadingController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by its binding")
    Q_PROPERTY(QVariantList printers READ printersForView NOTIFY printersChanged)
    Q_PROPERTY(QVariantMap connectedPrinter READ connectedPrinterForView NOTIFY connectedPrinterChanged)
    Q_PROPERTY(QString testingAddress READ testingAddress NOTIFY testingPrinterChanged)
    Q_PROPERTY(bool isTesting READ isTesting NOTIFY testingPrinterChanged)
public:
    static constexpr int kLineWidth = 48;

    explicit PrinterController(QObject *parent = nullptr);

    void onInit() override;

    QCoro::Task<> initialize();
    QCoro::Task<> getPrinters();
    QCoro::Task<> refreshPrinters();
    QCoro::Task<> reorderPrinters(int oldIndex, int newIndex);
    QCoro::Task<> deletePrinter(SavedPrinter printer);
    QCoro::Task<> testPrint(SavedPrinter printer);

    static QString generateGroceryReceipt();
    static QString centerText(const QString &text);
    // The test page: the receipt text one byte per character, a beep, feed and cut.
    static QByteArray testPageBytes();

    const QList<SavedPrinter> &printers() const { return printers_; }
    const std::optional<SavedPrinter> &connectedPrinter() const { return connectedPrinter_; }
    const std::optional<SavedPrinter> &testingPrinter() const { return testingPrinter_; }

    // From the view; rows are positions in `printers`.
    Q_INVOKABLE void reorder(int oldIndex, int newIndex);
    Q_INVOKABLE void removeAt(int row);
    // Asks "Delete Printer" first; deletes on "Delete".
    Q_INVOKABLE void confirmRemoveAt(int row);
    Q_INVOKABLE void testAt(int row);
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void openAddPrinter();

signals:
    void printersChanged();
    void connectedPrinterChanged();
    void testingPrinterChanged();

private:
    QCoro::Task<> addPrinterAndReload();
    QCoro::Task<> askAndDelete(SavedPrinter printer);
    QCoro::Task<> loadSavedPrinterSettings();
    QCoro::Task<> saveFirstPrinterAsDefault();
    // Shows and stores the list, then makes its first printer the default.
    QCoro::Task<> storeList(QList<SavedPrinter> printers, const char *operation);
    void setPrinters(QList<SavedPrinter> printers);
    void setConnectedPrinter(std::optional<SavedPrinter> printer);
    void setTestingPrinter(std::optional<SavedPrinter> printer);
    QVariantList printersForView() const;
    QVariantMap connectedPrinterForView() const;
    QString testingAddress() const;
    bool isTesting() const { return testingPrinter_.has_value(); }

    QList<SavedPrinter> printers_;
    std::optional<SavedPrinter> connectedPrinter_;
    std::optional<SavedPrinter> testingPrinter_;
};

} // namespace orvek
