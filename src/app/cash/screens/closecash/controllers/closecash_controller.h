#pragma once

#include "core/loading_controller.h"
#include "cash/models/declaration_rows_model.h"
#include "cash/services/closecash_services.h"

#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace orvek {

// The cash close screen: the store's cash sequences, the summary of the one
// selected, the declaration of the latest one (kept on the device as it is
// typed, for that sequence only), the X report and the close with its Z report.
class ClosecashController : public orvek::LoadingController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by ClosecashBinding")
    Q_PROPERTY(orvek::DeclarationRowsModel *declarations READ declarations CONSTANT)
    // The summary as the screen shows it (closeSummaryFigures); empty without one.
    Q_PROPERTY(QVariantMap summary READ summary NOTIFY summaryChanged)
    // [{"id", "label", "openedAt"}], highest sequence number first.
    Q_PROPERTY(QVariantList sequences READ sequences NOTIFY sequencesChanged)
    Q_PROPERTY(QString selectedSequenceId READ selectedSequenceId NOTIFY selectedSequenceIdChanged)
    Q_PROPERTY(QString drawerName READ drawerName NOTIFY summaryChanged)
    Q_PROPERTY(QString closedAtText READ closedAtText NOTIFY summaryChanged)
    Q_PROPERTY(QString shownSequenceLabel READ shownSequenceLabel NOTIFY shownSequenceChanged)
    Q_PROPERTY(QString shownOpenedAt READ shownOpenedAt NOTIFY shownSequenceChanged)
    Q_PROPERTY(bool latestSelected READ latestSelected NOTIFY shownSequenceChanged)
    Q_PROPERTY(bool hasSales READ hasSales NOTIFY summaryChanged)
    Q_PROPERTY(bool isPrintingX READ isPrintingX NOTIFY isPrintingXChanged)
    Q_PROPERTY(bool isClosing READ isClosing NOTIFY isClosingChanged)
    Q_PROPERTY(bool isReadOnly READ isReadOnly NOTIFY isReadOnlyChanged)
public:
    struct Options
    {
        // The store's number format; the registered LocalisationController's when empty.
        QString locale;
    };

    explicit ClosecashController(BackendClient &client, Options options = {}, QObject *parent = nullptr);

    void onInit() override;

    DeclarationRowsModel *declarations() { return &declarations_; }
    const std::optional<LatestOpenSheetModel> &latestOpenSheet() const { return latestOpenSheet_; }
    const QList<CashSequenceModel> &cashSequences() const { return cashSequences_; }
    QVariantMap summary() const;
    QVariantList sequences() const;
    QString selectedSequenceId() const { return selectedSequenceId_; }
    QString drawerName() const;
    QString closedAtText() const;
    QString shownSequenceLabel() const;
    QString shownOpenedAt() const;
    bool latestSelected() const;
    bool hasSales() const;
    bool isPrintingX() const { return isPrintingX_; }
    bool isClosing() const { return isClosing_; }
    bool isReadOnly() const { return isReadOnly_; }
    // The id of the latest sequence; empty when there is none.
    QString latestSequenceId() const;

    // Loading.
    QCoro::Task<> load();
    QCoro::Task<> fetchCashSequences();
    QCoro::Task<bool> rpcLatestOpenSheet(std::optional<QString> sequenceId = std::nullopt);
    QCoro::Task<> setSelectedSequence(QString sequenceId);
    QCoro::Task<> loadSavedDeclarations();

    // The X report: recorded (latest sequence only), then printed.
    QCoro::Task<bool> rpcXPrint();
    QCoro::Task<std::optional<bool>> fetchXReport();
    QCoro::Task<std::optional<bool>> fetchZReport();
    // The close: true when the backend closed the sequence.
    QCoro::Task<bool> submitCloseCash(QString sequenceId);
    void resetAfterClose();
    // The Print button's steps.
    QCoro::Task<> printReport();
    // The Close button's steps after the confirmation: close, Z report, reset and reload.
    QCoro::Task<bool> closeAndReport();

    Q_INVOKABLE void refresh() { reload(); }
    Q_INVOKABLE void selectSequence(const QString &sequenceId);
    Q_INVOKABLE void setDeclaration(const QString &key, const QString &text);
    Q_INVOKABLE void print() { printReport(); }
    // Validates the declaration (stops on a field that does not read), asks
    // "Close Cash?" and closes.
    Q_INVOKABLE void close() { confirmAndClose(); }
    Q_INVOKABLE void leave();

    void onClose() override;

signals:
    void summaryChanged();
    void sequencesChanged();
    void selectedSequenceIdChanged();
    void shownSequenceChanged();
    void isPrintingXChanged();
    void isClosingChanged();
    void isReadOnlyChanged();

private:
    QCoro::Task<> reload();
    QCoro::Task<> confirmAndClose();
    QCoro::Task<std::optional<bool>> printFetched(QString kind, bool &busy, void (ClosecashController::*changed)());
    void setFlag(bool &flag, bool on, void (ClosecashController::*changed)());
    void setSelectedId(const QString &id);
    void persistDeclarations();
    QString currentSequenceId() const;
    QString sheetSequenceId() const;
    QString locale() const;
    QCoro::Task<> applySheet(LatestOpenSheetModel sheet, bool restore);
    bool sheetSequenceIdIsLatest(const LatestOpenSheetModel &sheet) const;
    const CashSequenceModel *shownSequence() const;

    ClosecashServices services_;
    Options options_;
    DeclarationRowsModel declarations_;
    std::optional<LatestOpenSheetModel> latestOpenSheet_;
    QList<CashSequenceModel> cashSequences_;
    QString selectedSequenceId_;
    std::optional<QString> storeId_;
    bool isPrintingX_ = false;
    bool isClosing_ = false;
    bool isReadOnly_ = false;
    bool restoring_ = false;
};

} // namespace orvek
