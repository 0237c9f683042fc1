/*
 * Drives the customer list: search, paging, opening the editor and deleting with a confirmation.
 * Reads go through pages_, while deletions go through service_, and a successful change ends in
 * refreshCustomers. The editor and the confirmation are awaited, so the controller may be gone
 * when they answer; each coroutine therefore checks a QPointer before touching its members again.
 */
#include "customers/screens/customers/controllers/customers_controller.h"

#include "core/messenger.h"
#include "core/router.h"
#include "core/translations/app_translations.h"

#include <QPointer>

namespace orvek {

// service_ is declared before pages_, so it is copied before the parameter is moved from; swapping
// the two members would copy a moved-from service.
CustomersController::CustomersController(CustomerService service, QObject *parent)
    : Controller(parent), service_(service), pages_(std::move(service))
{
}

void CustomersController::onClose()
{
    pages_.stop();
    Controller::onClose();
}

void CustomersController::onSearchChanged(const QString &text)
{
    if (pages_.setSearchText(text))
        emit searchTextChanged();
}

void CustomersController::refreshCustomers()
{
    pages_.refresh();
}

QCoro::Task<bool> CustomersController::deleteCustomer(QString customerId)
{
    if (customerId.isEmpty())
        co_return false;
    QPointer<CustomersController> self(this);
    auto removal = service_.deleteCustomer(customerId);
    const bool deleted = co_await removal;
    // The result is returned even if the controller was destroyed meanwhile; only the reload needs
    // it alive.
    if (self && deleted)
        refreshCustomers();
    co_return deleted;
}

void CustomersController::openEditor(int row)
{
    const auto customer = pages_.at(row);
    editAndReload(customer ? QVariant::fromValue(*customer) : QVariant());
}

QCoro::Task<> CustomersController::editAndReload(QVariant customer)
{
    QPointer<CustomersController> self(this);
    auto editor = Router::instance().toNamed(QStringLiteral("/create-customer"), customer);
    const QVariant saved = co_await editor;
    // The type is tested first because toBool would also accept other types, such as a non-zero
    // number.
    if (self && saved.typeId() == QMetaType::Bool && saved.toBool())
        refreshCustomers();
}

void CustomersController::confirmDelete(int row)
{
    if (const auto customer = pages_.at(row))
        askAndDelete(*customer);
}

QCoro::Task<> CustomersController::askAndDelete(CustomerModel customer)
{
    QPointer<CustomersController> self(this);
    const QString name = customer.nameText().trimmed().isEmpty() ? trKey(QStringLiteral("unnamed_customer"))
                                                                  : customer.nameText();
    const QString title = trKey(QStringLiteral("delete_customer_q"));
    const QString message = trParams(QStringLiteral("delete_customer_conf"), {{QStringLiteral("name"), name}});
    const QString confirmLabel = trKey(QStringLiteral("remove"));
    const QString cancelLabel = trKey(QStringLiteral("cancel"));
    auto asked = Messenger::instance().confirm(title, message, confirmLabel, cancelLabel);
    const bool confirmed = co_await asked;
    if (!self || !confirmed)
        co_return;
    // deleteCustomer reloads the list itself, so nothing follows here.
    auto removal = deleteCustomer(customer.idText());
    co_await removal;
}

} // namespace orvek
