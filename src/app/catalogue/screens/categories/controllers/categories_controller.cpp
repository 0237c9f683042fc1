/*
 * Keeps two lists: the last fetched categories, and the part of them that matches the search,
 * which the view shows. Row numbers from the view therefore index the shown list, not the full
 * one. Saving or deleting leads to a new fetch, which filters again, and then to a reload of the
 * products screen's categories. The coroutines hold a QPointer to the controller, since it may be
 * destroyed while they are suspended.
 */
#include "catalogue/screens/categories/controllers/categories_controller.h"

#include "core/messenger.h"
#include "core/registry.h"
#include "core/router.h"
#include "catalogue/screens/products/controllers/products_controller.h"

#include <QPointer>

namespace orvek {

CategoriesController::CategoriesController(CategoriesServices service, QObject *parent)
    : LoadingController(parent), service_(service)
{
}

void CategoriesController::onInit()
{
    Controller::onInit();
    fetchCategories();
}

void CategoriesController::setSearchQuery(const QString &query)
{
    if (searchQuery_ != query) {
        searchQuery_ = query;
        emit searchQueryChanged();
    }
    // Runs even for an unchanged query; only the signal is held back, to avoid needless binding
    // updates.
    applySearch();
}

void CategoriesController::applySearch()
{
    if (searchQuery_.isEmpty()) {
        shown_.setCategories(all_);
        return;
    }
    // Both sides are lowered, so "tea" finds "Iced TEA", but "tea " with its space does not find
    // "Tea".
    const QString wanted = searchQuery_.toLower();
    QList<CategoriesModel> matching;
    for (const CategoriesModel &category : all_)
        if (category.nameText().toLower().contains(wanted))
            matching.append(category);
    shown_.setCategories(std::move(matching));
}

QCoro::Task<> CategoriesController::fetchCategories()
{
    QPointer<CategoriesController> self(this);
    setLoading(true);
    try {
        auto read = service_.fetchCategories();
        const std::optional<QList<CategoriesModel>> answer = co_await read;
        if (!self)
            co_return;
        // A missing answer empties the list instead of leaving old rows on show.
        all_ = answer ? *answer : QList<CategoriesModel>();
        applySearch();
    } catch (...) {
        // The loading flag must be cleared before the error goes on, or the screen would stay
        // busy; a destroyed controller is not touched.
        if (self)
            setLoading(false);
        throw;
    }
    setLoading(false);
}

QCoro::Task<> CategoriesController::deleteCategory(QString id)
{
    QPointer<CategoriesController> self(this);
    auto removal = service_.deleteCategory(id);
    const bool deleted = co_await removal;
    if (self && deleted) {
        auto reload = fetchCategories();
        co_await reload;
    }
}

void CategoriesController::openEditor(int row)
{
    // Row -1, or one past the end, passes an invalid QVariant, which opens the editor for a new
    // category.
    const bool editing = row >= 0 && row < shown_.categories().size();
    editAndReload(editing ? QVariant::fromValue(shown_.categories().at(row)) : QVariant());
}

QCoro::Task<> CategoriesController::editAndReload(QVariant category)
{
    QPointer<CategoriesController> self(this);
    auto editor = Router::instance().toNamed(QStringLiteral("/create-cetegory"), category);
    const QVariant saved = co_await editor;
    // The type is tested too, because toBool would also accept a text such as "true"; closing
    // without a result reloads nothing.
    if (!self || !(saved.typeId() == QMetaType::Bool && saved.toBool()))
        co_return;
    fetchCategories();
    reloadProductsScreen();
}

void CategoriesController::confirmDelete(int row)
{
    if (row >= 0 && row < shown_.categories().size())
        askAndDelete(shown_.categories().at(row));
}

// Takes the category by value: the shown rows may change while the question is open, and the row
// number could then mean another category.
QCoro::Task<> CategoriesController::askAndDelete(CategoriesModel category)
{
    QPointer<CategoriesController> self(this);
    const QString name = category.name ? *category.name : QStringLiteral("this category");
    auto asked = Messenger::instance().confirm(QStringLiteral("Delete Category?"),
                                               QStringLiteral("Are you sure you want to delete \"%1\"?").arg(name),
                                               QStringLiteral("Delete"), QStringLiteral("Cancel"));
    const bool confirmed = co_await asked;
    if (!self || !confirmed)
        co_return;
    auto removal = deleteCategory(category.idText());
    co_await removal;
    if (self)
        reloadProductsScreen();
}

void CategoriesController::reloadProductsScreen()
{
    if (auto *products = ControllerRegistry::instance().find<ProductsController>())
        products->fetchCategories();
}

} // namespace orvek
