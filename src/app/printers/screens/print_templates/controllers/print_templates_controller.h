#pragma once

#include "core/loading_controller.h"
#include "printers/models/template_tabs.h"
#include "printers/services/print_template_service.h"

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

namespace orvek {

// The template list: the store's own templates and the shared ones, split into the
// "Live" and "Draft" tabs; opening one in the editor, deleting a store template
// (which brings its global back) and reloading after either.
class PrintTemplatesController : public orvek::LoadingController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by PrintTemplatesBinding")
    Q_PROPERTY(orvek::TemplateCardListModel *liveTemplates READ liveTemplates CONSTANT)
    Q_PROPERTY(orvek::TemplateCardListModel *draftTemplates READ draftTemplates CONSTANT)
public:
    explicit PrintTemplatesController(PrintTemplateService service, QObject *parent = nullptr);

    void onInit() override;

    TemplateCardListModel *liveTemplates() { return &live_; }
    TemplateCardListModel *draftTemplates() { return &draft_; }
    const QList<PrintTemplateModel> &storeTemplates() const { return storeTemplates_; }
    const QList<GlobalPrinterTemplatesModel> &globalTemplates() const { return globalTemplates_; }

    // Both loads, side by side.
    Q_INVOKABLE void fetchData();
    QCoro::Task<> fetchTemplates();
    QCoro::Task<> fetchGlobalTemplates();
    QCoro::Task<> deleteTemplate(QString id);

    // The editor for the card at `row` of the tab; a true result reloads.
    Q_INVOKABLE void openTemplate(bool draftTab, int row);
    // Asks "Set Default Template?" first (store templates only).
    Q_INVOKABLE void confirmDelete(bool draftTab, int row);

private:
    QCoro::Task<> editAndReload(QVariant record);
    QCoro::Task<> askAndDelete(PrintTemplateModel record);
    std::optional<TemplateCard> cardAt(bool draftTab, int row) const;
    void rebuildTabs();

    PrintTemplateService service_;
    QList<PrintTemplateModel> storeTemplates_;
    QList<GlobalPrinterTemplatesModel> globalTemplates_;
    TemplateCardListModel live_;
    TemplateCardListModel draft_;
};

} // namespace orvek
