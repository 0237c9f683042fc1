#pragma once

#include "core/controller.h"
#include "customers/models/customer_pages.h"
#include "customers/models/loyalty_memberships_model.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvek {

class BillingController;

// The customer picker's list of existing customers (CustomerPages), and the picker's
// inline create, which attaches the customer it wrote.
class CustomerSelectionController : public orvek::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by the customer picker")
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(orvek::PagingController *pagingController READ pagingController CONSTANT)
public:
    static constexpr int pageSize = CustomerPages::pageSize;
    static constexpr auto searchDebounce = CustomerPages::searchDebounce;

    explicit CustomerSelectionController(CustomerService service, QObject *parent = nullptr);

    void onClose() override;

    QString searchText() const { return pages_.searchText(); }
    void setSearchText(const QString &text);
    PagingController *pagingController() const { return pages_.paging(); }
    // The order the picker attaches customers to.
    void setBilling(BillingController *billing) { billing_ = billing; }

    // One page of customers at the offset; a failed read is an empty page.
    QCoro::Task<QList<CustomerModel>> fetchPage(int offset) { return pages_.fetchPage(offset); }
    Q_INVOKABLE void refresh();
    // Attaches the listed customer of that row to the order.
    Q_INVOKABLE void selectCustomer(int row);
    // The "new" tab's create: validates the registered customer form, writes the
    // customer, attaches it, clears the form and lists it. Ends with
    // inlineCreateFinished(true) when the sheet may close; false leaves it open.
    Q_INVOKABLE void createCustomer();
    QCoro::Task<bool> createAndAttach();

signals:
    void searchTextChanged();
    void inlineCreateFinished(bool closeSheet);

private:
    QCoro::Task<> runCreate();

    CustomerPages pages_;
    QPointer<BillingController> billing_;
    bool isCreating_ = false;
};

// The picker: a sheet with the "existing" and "new" tabs; completes when it closes.
QCoro::Task<> showCustomerSheet(QPointer<BillingController> billing);
// The attached customer's details and membership with close, change and remove;
// the picker itself when no customer is attached.
QCoro::Task<> showSelectedCustomerDialog(QPointer<BillingController> billing);

// The rows of the details sheet: {"icon", "label" (a translation key), "value"}.
QVariantList customerDetailRows(const std::optional<CustomerModel> &customer);
QVariantList membershipDetailRows(const LoyaltyMembershipsModel &membership);

} // namespace orvek
