/*
 * Attaches a customer to the order, either picked from the list by row or newly written through
 * the registered form. Search, paging and the list itself are left to pages_. createCustomer
 * starts runCreate without awaiting it; that awaits createAndAttach and reports the result by
 * signal. setBilling has to come first, because without an order nothing is attached.
 */
#include "sales/screens/billing/controllers/customer_selection_controller.h"

#include "core/registry.h"
#include "sales/screens/billing/controllers/billing_controller.h"
#include "customers/screens/create_customer/controllers/create_customer_controller.h"

#include <QPointer>

namespace orvek {

CustomerSelectionController::CustomerSelectionController(CustomerService service, QObject *parent)
    : Controller(parent), pages_(std::move(service))
{
}

void CustomerSelectionController::onClose()
{
    pages_.stop();
    Controller::onClose();
}

void CustomerSelectionController::setSearchText(const QString &text)
{
    if (pages_.setSearchText(text)) // each keystroke starts the wait again
        emit searchTextChanged();
}

void CustomerSelectionController::refresh()
{
    pages_.refresh();
}

void CustomerSelectionController::selectCustomer(int row)
{
    const std::optional<CustomerModel> customer = pages_.at(row);
    if (!billing_ || !customer)
        return;
    billing_->customer()->attach(*customer);
}

void CustomerSelectionController::createCustomer()
{
    runCreate();
}

// An ignored press or failed validation also ends in inlineCreateFinished(false), so the sheet
// stays open.
QCoro::Task<> CustomerSelectionController::runCreate()
{
    QPointer<CustomerSelectionController> self(this);
    auto create = createAndAttach();
    const bool closeSheet = co_await create;
    if (self)
        emit inlineCreateFinished(closeSheet);
}

QCoro::Task<bool> CustomerSelectionController::createAndAttach()
{
    QPointer<CreateCustomerController> form = ControllerRegistry::instance().find<CreateCustomerController>();
    // One create at a time: a second press while the first writes is ignored.
    if (!form || isCreating_ || form->isLoading() || !form->validateForm())
        co_return false;
    QPointer<CustomerSelectionController> self(this);
    isCreating_ = true;
    auto create = form->canCreate();
    const bool created = co_await create;
    // The flag below is a member, so it may be reset only if the controller outlived the write.
    if (!self)
        co_return false;
    isCreating_ = false;
    if (!created || !form)
        co_return false; // the form's toast said why; the typed values stay
    if (const auto &customer = form->customer(); customer && billing_)
        billing_->customer()->attach(*customer);
    // Cleared after attaching, because the customer is read from this same form.
    form->clearData();
    refresh();
    co_return true;
}

} // namespace orvek
