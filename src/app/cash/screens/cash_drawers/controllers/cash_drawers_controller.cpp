/*
 * Runs the cash drawers screen: it fetches the drawers, narrows them by the search text, and
 * deletes or opens them for editing. Everything fetched stays in fetched_, and shown_ gets the
 * part that matches, so rows coming from the view count in shown_. Deletes and successful edits
 * end in a new fetch instead of patching the lists. The work waits on the service, a question or
 * another screen, during which the controller may be destroyed.
 */
#include "cash/screens/cash_drawers/controllers/cash_drawers_controller.h"

#include "core/messenger.h"
#include "core/router.h"
#include "core/utils/variant_json.h"

#include <QPointer>

namespace orvek {

CashDrawersController::CashDrawersController(BackendClient &client, QObject *parent)
    : LoadingController(parent), service_(client), shown_(this)
{
}

void CashDrawersController::onInit()
{
    Controller::onInit();
    fetchDrawers();
}

QCoro::Task<> CashDrawersController::fetchDrawers()
{
    // Becomes null if the controller is destroyed during the wait; members are touched afterwards
    // only once this was checked.
    QPointer<CashDrawersController> self(this);
    setLoading(true);
    auto read = service_.fetchDrawers();
    std::optional<QList<CashDrawerModel>> drawers = co_await read;
    if (!self)
        co_return;
    // A failed read leaves the drawers of the last good one on screen.
    if (drawers) {
        fetched_ = std::move(*drawers);
        showMatching();
    }
    setLoading(false);
}

void CashDrawersController::showMatching()
{
    shown_.setDrawers(drawersMatching(fetched_, search_));
}

void CashDrawersController::setSearch(const QString &text)
{
    if (search_ != text) {
        search_ = text;
        emit searchChanged();
    }
    // Tested on the trimmed text, so typing only spaces also fetches again, although search_ keeps
    // the spaces.
    if (text.trimmed().isEmpty())
        fetchDrawers();
    else
        showMatching(); // from everything fetched, so a shorter text brings drawers back
}

QCoro::Task<bool> CashDrawersController::deleteDrawer(QString id)
{
    QPointer<CashDrawersController> self(this);
    auto remove = service_.deleteDrawer(id);
    const bool deleted = co_await remove;
    if (deleted && self) {
        auto reload = fetchDrawers();
        co_await reload;
    }
    // The outcome is returned even if the controller has gone, since the deletion doesn't depend
    // on it.
    co_return deleted;
}

QCoro::Task<> CashDrawersController::askAndDelete(int row)
{
    if (row < 0 || row >= shown_.drawers().size())
        co_return;
    // Copied before the question is asked: a fetch or a search may replace the list meanwhile, and
    // the row number would then mean another drawer.
    const CashDrawerModel drawer = shown_.drawers().at(row);
    QPointer<CashDrawersController> self(this);
    const QString name = drawer.name && !drawer.name->isEmpty() ? *drawer.name : QStringLiteral("this drawer");
    auto ask = Messenger::instance().confirm(QStringLiteral("Delete drawer?"),
                                             QStringLiteral("Are you sure you want to delete \"%1\"?").arg(name),
                                             QStringLiteral("Delete"), QStringLiteral("Cancel"));
    const bool sure = co_await ask;
    if (!self || !sure)
        co_return;
    auto remove = deleteDrawer(drawer.id.value_or(QString()));
    co_await remove;
}

void CashDrawersController::openCreate()
{
    openEditor(QVariant());
}

void CashDrawersController::openEdit(int row)
{
    if (row < 0 || row >= shown_.drawers().size())
        return;
    openEditor(jsonToVariant(shown_.drawers().at(row).toJson()));
}

QCoro::Task<> CashDrawersController::openEditor(QVariant argument)
{
    QPointer<CashDrawersController> self(this);
    auto editor = Router::instance().toNamed(QStringLiteral("/create-cash-drawer"), argument);
    const QVariant result = co_await editor;
    // A true result from the editor leads to a new fetch; leaving it without one keeps the list as
    // it is.
    if (self && result.toBool())
        fetchDrawers();
}

void CashDrawersController::leave()
{
    Router::instance().back();
}

} // namespace orvek
