#pragma once

#include "core/controller.h"
#include "customers/models/customer_pages.h"
#include "customers/services/customer_service.h"

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

namespace orvek {

// The customers list (CustomerPages); opening, adding and deleting customers, the
// list reloading after a change.
class CustomersController : public orvek::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by CustomersBinding")
    Q_PROPERTY(QString searchText READ searchText NOTIFY searchTextChanged)
    Q_PROPERTY(orvek::PagingController *pagingController READ pagingController CONSTANT)
public:
    static constexpr int pageSize = CustomerPages::pageSize;
    static constexpr auto searchDebounce = CustomerPages::searchDebounce;

    explicit CustomersController(CustomerService service, QObject *parent = nullptr);

    void onClose() override;

    QString searchText() const { return pages_.searchText(); }
    PagingController *pagingController() const { return pages_.paging(); }

    // Each change of the search field; the list follows once typing pauses.
    Q_INVOKABLE void onSearchChanged(const QString &text);
    // Drops the pages and reads again from the first.
    Q_INVOKABLE void refreshCustomers();
    // One page at the offset, searched by the trimmed text; a failed read is an empty page.
    QCoro::Task<QList<CustomerModel>> fetchPage(int offset) { return pages_.fetchPage(offset); }
    // Deletes the customer; the list reloads when it is gone.
    QCoro::Task<bool> deleteCustomer(QString customerId);

    // The editor for the customer of that row, or for a new one (row -1).
    Q_INVOKABLE void openEditor(int row = -1);
    // Asks "Delete customer?" first.
    Q_INVOKABLE void confirmDelete(int row);

signals:
    void searchTextChanged();

private:
    QCoro::Task<> editAndReload(QVariant customer);
    QCoro::Task<> askAndDelete(CustomerModel customer);

    CustomerService service_;
    CustomerPages pages_;
};

} // namespace orvek
