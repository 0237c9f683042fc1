/*
 * Loads store and shared templates, splits them into two card lists, and reloads after an edit or
 * a delete. Each card holds an index into one of the two source lists, so every new result is
 * followed at once by rebuildTabs(). Opening and deleting go from tab and row to the card, and
 * from the card to its record.
 */
#include "printers/screens/print_templates/controllers/print_templates_controller.h"

#include "core/messenger.h"
#include "core/router.h"

#include <QPointer>

namespace orvek {

PrintTemplatesController::PrintTemplatesController(PrintTemplateService service, QObject *parent)
    : LoadingController(parent), service_(service)
{
}

void PrintTemplatesController::onInit()
{
    Controller::onInit();
    fetchData();
}

// Neither load waits for the other. Each rebuilds the tabs on arrival, so they can briefly show
// only one kind of template.
void PrintTemplatesController::fetchData()
{
    fetchTemplates();
    fetchGlobalTemplates();
}

QCoro::Task<> PrintTemplatesController::fetchTemplates()
{
    QPointer<PrintTemplatesController> self(this);
    setLoading(true);
    auto read = service_.fetchTemplatesForStore();
    std::optional<QList<PrintTemplateModel>> rows = co_await read;
    if (!self)
        co_return;
    // A read without a result empties the list instead of keeping the earlier rows.
    storeTemplates_ = rows.value_or(QList<PrintTemplateModel>());
    rebuildTabs();
}

QCoro::Task<> PrintTemplatesController::fetchGlobalTemplates()
{
    QPointer<PrintTemplatesController> self(this);
    auto read = service_.fetchGlobalTemplates();
    std::optional<QList<GlobalPrinterTemplatesModel>> rows = co_await read;
    if (!self)
        co_return;
    globalTemplates_ = rows.value_or(QList<GlobalPrinterTemplatesModel>());
    rebuildTabs();
    setLoading(false);
}

QCoro::Task<> PrintTemplatesController::deleteTemplate(QString id)
{
    QPointer<PrintTemplatesController> self(this);
    auto removal = service_.deleteTemplatesForStore(id);
    co_await removal;
    // The reload follows whatever the removal returned, so the tabs show what the service now
    // holds.
    if (self)
        fetchData();
}

std::optional<TemplateCard> PrintTemplatesController::cardAt(bool draftTab, int row) const
{
    const QList<TemplateCard> &cards = draftTab ? draft_.cards() : live_.cards();
    if (row < 0 || row >= cards.size())
        return std::nullopt;
    return cards.at(row);
}

void PrintTemplatesController::openTemplate(bool draftTab, int row)
{
    const auto card = cardAt(draftTab, row);
    if (!card)
        return;
    // The index is valid only in the list that isGlobal picks. The editor gets a copy of the
    // record, of a different type for each kind.
    editAndReload(card->isGlobal ? QVariant::fromValue(globalTemplates_.at(card->index))
                                 : QVariant::fromValue(storeTemplates_.at(card->index)));
}

QCoro::Task<> PrintTemplatesController::editAndReload(QVariant record)
{
    QPointer<PrintTemplatesController> self(this);
    auto editor = Router::instance().toNamed(QStringLiteral("/create-print-template"), record);
    const QVariant saved = co_await editor;
    // A result that is not true, such as an invalid QVariant, converts to false and skips the
    // reload.
    if (self && saved.toBool())
        fetchData();
}

void PrintTemplatesController::confirmDelete(bool draftTab, int row)
{
    const auto card = cardAt(draftTab, row);
    // Shared templates are passed over: their index points into the other list.
    if (card && !card->isGlobal)
        askAndDelete(storeTemplates_.at(card->index));
}

// Holds its own copy of the record, as a reload may replace storeTemplates_ while the question is
// open.
QCoro::Task<> PrintTemplatesController::askAndDelete(PrintTemplateModel record)
{
    QPointer<PrintTemplatesController> self(this);
    const QString kind = record.useFor.value_or(QStringLiteral("this Template"));
    auto asked = Messenger::instance().confirm(QStringLiteral("Set Default Template?"),
                                               QStringLiteral("Are you sure you want to use \"%1\" as default?").arg(kind),
                                               QStringLiteral("Confirm"), QStringLiteral("Cancel"));
    const bool confirmed = co_await asked;
    if (self && confirmed)
        co_await deleteTemplate(record.idText());
}

// Refills both models in place, so the pointers given to QML as constant properties stay valid.
void PrintTemplatesController::rebuildTabs()
{
    TemplateTabs tabs = splitTemplateTabs(storeTemplates_, globalTemplates_);
    live_.setCards(std::move(tabs.live));
    draft_.setCards(std::move(tabs.draft));
}

} // namespace orvek
