#include "sales/screens/billing/controllers/customer_selection_controller.h"

#include "core/registry.h"
#include "sales/screens/billing/controllers/billing_controller.h"
#include "customers/screens/create_customer/controllers/create_customer_controller.h"
#include "customers/services/customer_service.h"
#include "platform/backend_client/backend_client.h"

#include <QPointer>

namespace orvek {

CustomerSelectionController::CustomerSelectionController(QObject *parent)
    : Controller(parent),
      paging_(new PagingController(pageSize, [this](int offset) { return pageRows(offset); }, this))
{
    connect(&search_, &SearchDebounce::settled, this, &CustomerSelectionController::refresh);
}

void CustomerSelectionController::onClose()
{
    search_.stop();
    Controller::onClose();
}

void CustomerSelectionController::setSearchText(const QString &text)
{
    if (search_.setText(text)) // each keystroke starts the wait again
        emit searchTextChanged();
}

QCoro::Task<QList<CustomerModel>> CustomerSelectionController::fetchPage(int offset)
{
    std::optional<QList<CustomerModel>> page;
    try {
        CustomerService service(BackendClient::instance());
        const QString search = search_.text();
        auto read = service.fetchPage(pageSize, search, offset);
        page = co_await read;
    } catch (const std::exception &error) {
        qWarning().noquote() << "fetchPage Exception: " << error.what();
    }
    co_return page.value_or(QList<CustomerModel>{});
}

QCoro::Task<QVariantList> CustomerSelectionController::pageRows(int offset)
{
    auto read = fetchPage(offset);
    const QList<CustomerModel> customers = co_await read;
    QVariantList rows;
    rows.reserve(customers.size());
    for (const auto &customer : customers)
        rows.append(QVariant::fromValue(customer));
    co_return rows;
}

void CustomerSelectionController::refresh()
{
    search_.stop();
    paging_->refresh();
}

void CustomerSelectionController::selectCustomer(int row)
{
    const QVariant record = paging_->at(row);
    if (!billing_ || !record.canConvert<CustomerModel>())
        return;
    billing_->attachCustomer(record.value<CustomerModel>());
}

void CustomerSelectionController::createCustomer()
{
    runCreate();
}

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
    if (!self)
        co_return false;
    isCreating_ = false;
    if (!created || !form)
        co_return false; // the form's toast said why; the typed values stay
    if (const auto &customer = form->customer(); customer && billing_)
        billing_->attachCustomer(*customer);
    form->clearData();
    refresh();
    co_return true;
}

} // namespace orvek
